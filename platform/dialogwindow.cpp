#include "platform/dialogwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "platform/addressedit.h"
#include "platform/controls.h"
#include "platform/ownerdrawwidget.h"

namespace {

QRect PixelRect(const ControlSpec& spec) {
    return QRect(DluToPixelX(spec.x), DluToPixelY(spec.y), DluToPixelX(spec.cx),
                 DluToPixelY(spec.cy));
}

}  // namespace

// A title bar with a maximise button; the frame resizes the window. The window library
// adds the system menu a maximise button needs, and with it some window managers show a
// close box: closing, like Escape, goes through OnCancel.
CDialogWindow::CDialogWindow(CDialogHandlers& owner, const DialogTemplate& tmpl)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMaximizeButtonHint),
      m_owner(owner),
      m_baseSize(DluToPixelX(tmpl.cx), DluToPixelY(tmpl.cy)) {
    // Dialog units assume the 8-point dialog font; the layout only fits with it.
    QFont font = QApplication::font();
    font.setPointSize(8);
    setFont(font);
    setWindowTitle(QString::fromUtf8(tmpl.caption));
    m_layout.reserve(tmpl.controls.size());
    for (const ControlSpec& spec : tmpl.controls) {
        QWidget* pWidget = BuildControl(spec);
        m_layout.push_back(LayoutEntry{pWidget, pWidget->geometry(), spec.layout});
        if (spec.id != kNoId) {
            m_items.emplace(spec.id, ControlEntry{pWidget, spec.kind, std::nullopt});
        }
    }
    setMinimumSize(m_baseSize);
    resize(m_baseSize);
}

QWidget* CDialogWindow::BuildControl(const ControlSpec& spec) {
    const QString text = QString::fromUtf8(spec.text != nullptr ? spec.text : "");
    QRect rect = PixelRect(spec);
    QWidget* pWidget = nullptr;
    switch (spec.kind) {
        case EControlKind::GroupBox: {
            auto* pGroup = new QGroupBox(text, this);
            // A frame is drawn behind the controls it surrounds and takes none of their input.
            pGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
            pWidget = pGroup;
            break;
        }
        case EControlKind::Label: {
            auto* pLabel = new QLabel(text, this);
            pLabel->setTextFormat(Qt::PlainText);  // a "<" in a value is not markup
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pWidget = pLabel;
            break;
        }
        case EControlKind::Edit: {
            auto* pEdit = new QLineEdit(text, this);
            pEdit->setReadOnly(true);
            pWidget = pEdit;
            break;
        }
        case EControlKind::PushButton:
        case EControlKind::DefPushButton:
        case EControlKind::OwnerDrawButton: {
            auto* pButton = new COwnerDrawWidget(text, this);
            pButton->setDefault(spec.kind == EControlKind::DefPushButton);
            const int id = spec.id;
            connect(pButton, &QPushButton::clicked, this,
                    [this, id] { RunInputHandler([this, id] { m_owner.OnCommand(id); }); });
            pWidget = pButton;
            break;
        }
        case EControlKind::CheckBox:
            pWidget = new QCheckBox(text, this);
            break;
        case EControlKind::ListView: {
            auto* pView = new QTreeWidget(this);
            pView->setColumnCount(1);
            pView->setHeaderLabel(QString());
            pView->setRootIsDecorated(false);
            pView->setUniformRowHeights(true);
            pWidget = pView;
            break;
        }
        case EControlKind::ComboBox: {
            auto* pCombo = new QComboBox(this);
            pCombo->setEditable(true);
            // Typed text stays in the field; the list holds only what the program added.
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            pCombo->setEditText(text);
            // The template's height includes the dropped-down list; the closed box is one line.
            rect.setHeight(std::min(rect.height(), pCombo->sizeHint().height()));
            pWidget = pCombo;
            break;
        }
        case EControlKind::IpAddress: {
            auto* pEdit = new CAddressEdit(this);
            if (IsDottedIpv4(text.toStdString())) {
                pEdit->setText(text);
            }
            pWidget = pEdit;
            break;
        }
    }
    pWidget->setGeometry(rect);
    if (spec.kind == EControlKind::GroupBox) {
        pWidget->lower();
    }
    return pWidget;
}

QWidget* CDialogWindow::Item(int id) const {
    const auto it = m_items.find(id);
    return it != m_items.end() ? it->second.pWidget : nullptr;
}

std::string CDialogWindow::ItemText(int id) const {
    const auto it = m_items.find(id);
    if (it == m_items.end()) {
        return {};
    }
    if (it->second.keptText) {
        return *it->second.keptText;
    }
    QWidget* pWidget = it->second.pWidget;
    switch (it->second.kind) {
        case EControlKind::GroupBox:
            return static_cast<QGroupBox*>(pWidget)->title().toStdString();
        case EControlKind::Label:
            return static_cast<QLabel*>(pWidget)->text().toStdString();
        case EControlKind::Edit:
            return static_cast<QLineEdit*>(pWidget)->text().toStdString();
        case EControlKind::PushButton:
        case EControlKind::DefPushButton:
        case EControlKind::OwnerDrawButton:
        case EControlKind::CheckBox:
            return static_cast<QAbstractButton*>(pWidget)->text().toStdString();
        case EControlKind::ListView:
            return {};
        case EControlKind::ComboBox:
            return static_cast<QComboBox*>(pWidget)->currentText().toStdString();
        case EControlKind::IpAddress:
            return static_cast<QLineEdit*>(pWidget)->text().toStdString();
    }
    return {};
}

void CDialogWindow::SetItemText(int id, const std::string& text) {
    const auto it = m_items.find(id);
    if (it == m_items.end()) {
        return;
    }
    ControlEntry& entry = it->second;
    if ((entry.kind == EControlKind::Label || entry.kind == EControlKind::Edit) && !isVisible()) {
        entry.keptText = text;
        return;
    }
    QWidget* pWidget = entry.pWidget;
    const QString s = QString::fromStdString(text);
    switch (entry.kind) {
        case EControlKind::GroupBox:
            static_cast<QGroupBox*>(pWidget)->setTitle(s);
            break;
        case EControlKind::Label:
        case EControlKind::Edit:
            ShowText(entry, s);
            break;
        case EControlKind::PushButton:
        case EControlKind::DefPushButton:
        case EControlKind::OwnerDrawButton:
        case EControlKind::CheckBox:
            static_cast<QAbstractButton*>(pWidget)->setText(s);
            break;
        case EControlKind::ListView:
            break;
        case EControlKind::ComboBox:
            static_cast<QComboBox*>(pWidget)->setEditText(s);
            break;
        case EControlKind::IpAddress:
            if (IsDottedIpv4(text)) {
                static_cast<QLineEdit*>(pWidget)->setText(s);
            }
            break;
    }
}

void CDialogWindow::ShowText(const ControlEntry& entry, const QString& text) {
    // The display rewrites every field each command cycle; an unchanged text costs no
    // layout and no repaint.
    if (entry.kind == EControlKind::Label) {
        auto* pLabel = static_cast<QLabel*>(entry.pWidget);
        if (pLabel->text() != text)
            pLabel->setText(text);
    } else {
        auto* pEdit = static_cast<QLineEdit*>(entry.pWidget);
        if (pEdit->text() != text)
            pEdit->setText(text);
    }
}

void CDialogWindow::ApplyKeptTexts() {
    for (auto& [id, entry] : m_items) {
        if (!entry.keptText)
            continue;
        ShowText(entry, QString::fromStdString(*entry.keptText));
        entry.keptText.reset();
    }
}

void CDialogWindow::showEvent(QShowEvent* pEvent) {
    ApplyKeptTexts();
    QDialog::showEvent(pEvent);
}

void CDialogWindow::StartTimer(int id, int periodMs) {
    m_timers[id] = std::make_unique<STimer>(*this, id, periodMs);
}

void CDialogWindow::StopTimer(int id) {
    m_timers.erase(id);
}

void CDialogWindow::RecheckTimer(int id) {
    const auto it = m_timers.find(id);
    if (it != m_timers.end() && !m_bInHandler)
        it->second->timer.Recheck();
}

int CDialogWindow::ExecHidden() {
    QEventLoop loop;
    m_pHiddenLoop = &loop;
    const int code = loop.exec();
    m_pHiddenLoop = nullptr;
    return code;
}

void CDialogWindow::done(int code) {
    // A question still up when the dialog ends goes unanswered: nothing is left to ask about.
    if (m_pQuestion) {
        QMessageBox* pQuestion = m_pQuestion;
        m_pQuestion = nullptr;
        pQuestion->disconnect(this);
        pQuestion->hide();
        pQuestion->deleteLater();
    }
    QDialog::done(code);
    if (m_pHiddenLoop != nullptr) {
        m_pHiddenLoop->exit(code);
    }
}

void CDialogWindow::reject() {
    RunInputHandler([this] { m_owner.OnCancel(); });
}

int CDialogWindow::CTimerSink::IdleTicksAhead() {
    return m_window.m_owner.IdleTicksAhead(m_id);
}

void CDialogWindow::CTimerSink::OnTick() {
    if (!m_window.m_bInHandler) {
        m_window.RunHandler([this] { m_window.m_owner.OnTimer(m_id); });
    }
}

void CDialogWindow::CTimerSink::OnTicksPassedOver(int count) {
    m_window.m_owner.OnTicksPassedOver(m_id, count);
}

bool CDialogWindow::Ask(const std::string& text, std::function<void(bool bYes)> onAnswer) {
    if (m_pQuestion) {
        return false;
    }
    auto* pBox = new QMessageBox(QMessageBox::Question, windowTitle(), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No, this);
    pBox->setTextFormat(Qt::PlainText);
    pBox->setDefaultButton(QMessageBox::No);
    pBox->setEscapeButton(QMessageBox::No);  // Escape and the question's close box say No
    m_pQuestion = pBox;
    connect(pBox, &QMessageBox::finished, this, [this, pBox, onAnswer = std::move(onAnswer)] {
        const bool bYes = pBox->clickedButton() == pBox->button(QMessageBox::Yes);
        // Cleared first: the answer may end the dialog (done) or ask again.
        m_pQuestion = nullptr;
        pBox->deleteLater();
        RunInputHandler([&] { onAnswer(bYes); });
    });
    // Window-modal and without a loop of its own: ticks and readiness keep being served
    // while the question is up; only input to this window waits for the answer.
    pBox->open();
    return true;
}

std::string CDialogWindow::QuestionText() const {
    return m_pQuestion ? m_pQuestion->text().toStdString() : std::string();
}

void CDialogWindow::Answer(bool bYes) {
    if (m_pQuestion) {
        m_pQuestion->button(bYes ? QMessageBox::Yes : QMessageBox::No)->click();
    }
}

// Growth beyond the template's size is shared out by each control's percentages; the
// window is never smaller than the template (its minimum size).
void CDialogWindow::ApplyLayout() {
    const int dx = std::max(0, width() - m_baseSize.width());
    const int dy = std::max(0, height() - m_baseSize.height());
    for (const LayoutEntry& entry : m_layout) {
        const DynamicLayout& l = entry.layout;
        const QRect rect(entry.base.x() + dx * l.moveX / 100, entry.base.y() + dy * l.moveY / 100,
                         entry.base.width() + dx * l.sizeX / 100,
                         entry.base.height() + dy * l.sizeY / 100);
        if (entry.pWidget->geometry() != rect) {
            entry.pWidget->setGeometry(rect);
        }
    }
}

void CDialogWindow::resizeEvent(QResizeEvent* pEvent) {
    QDialog::resizeEvent(pEvent);
    ApplyLayout();
}
