#include "platform/dialogwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/addressedit.h"
#include "platform/controls.h"
#include "platform/listwidget.h"

namespace {

// Space between the controls of a grid, and inside a group's frame: tight enough that
// the console's window fits a 1024 x 768 screen, in the desktop's font.
constexpr int kSpacingPx = 2;
constexpr int kMarginPx = 4;
// What a window manager's frame takes at most, for the size the window starts at.
constexpr int kFramePx = 6;
constexpr int kTitleBarPx = 32;

QGridLayout* NewGrid(QWidget* pOwner, int margin, const std::vector<int>& rowStretch,
                     const std::vector<int>& columnStretch) {
    auto* pGrid = new QGridLayout(pOwner);
    pGrid->setContentsMargins(margin, margin, margin, margin);
    pGrid->setSpacing(kSpacingPx);
    for (size_t i = 0; i < rowStretch.size(); ++i)
        pGrid->setRowStretch(static_cast<int>(i), rowStretch[i]);
    for (size_t i = 0; i < columnStretch.size(); ++i)
        pGrid->setColumnStretch(static_cast<int>(i), columnStretch[i]);
    return pGrid;
}

}  // namespace

// A title bar with a maximise button; the frame resizes the window. The window library
// adds the system menu a maximise button needs, and with it some window managers show a
// close box: closing, like Escape, goes through OnCancel. The window takes the desktop's
// font; its smallest size is what its controls need in it.
CDialogWindow::CDialogWindow(CDialogHandlers& owner, const DialogTemplate& tmpl)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowMaximizeButtonHint),
      m_owner(owner) {
    setWindowTitle(QString::fromUtf8(tmpl.caption));
    std::map<int, QGridLayout*> grids;
    grids[kWindowArea] = NewGrid(this, kMarginPx, tmpl.rowStretch, tmpl.columnStretch);
    for (const ControlSpec& spec : tmpl.controls) {
        const auto it = grids.find(spec.area);
        if (it == grids.end())
            continue;  // an area must come before what it holds
        QGridLayout* pParentGrid = it->second;
        QWidget* pWidget = BuildControl(spec, pParentGrid->parentWidget());
        if (spec.minChars > 0) {
            const int chars = pWidget->fontMetrics().averageCharWidth() * spec.minChars;
            pWidget->setMinimumWidth(chars + 2 * kMarginPx);
        }
        pParentGrid->addWidget(pWidget, spec.cell.row, spec.cell.column, spec.cell.rowSpan,
                               spec.cell.columnSpan);
        if (spec.kind == EControlKind::Area || spec.kind == EControlKind::GroupBox) {
            const int margin = spec.kind == EControlKind::Area ? 0 : kMarginPx;
            grids[spec.id] = NewGrid(pWidget, margin, spec.rowStretch, spec.columnStretch);
        }
        if (spec.id != kNoId)
            m_items.emplace(spec.id, ControlEntry{pWidget, spec.kind, std::nullopt});
    }
    // Sizes are asked of the controls as the style will draw them, from the start. The
    // window starts as large as the screen leaves room for with a frame around it, so that
    // the lists show all they can; never smaller than its controls need.
    ensurePolished();
    QSize size = sizeHint();
    if (const QScreen* pScreen = screen())
        size = pScreen->availableSize() - QSize(2 * kFramePx, kTitleBarPx + 2 * kFramePx);
    resize(size.expandedTo(minimumSizeHint()));
    LayOutNow();
}

QWidget* CDialogWindow::BuildControl(const ControlSpec& spec, QWidget* pParent) {
    const QString text = QString::fromUtf8(spec.text != nullptr ? spec.text : "");
    switch (spec.kind) {
        case EControlKind::Area:
            return new QWidget(pParent);
        case EControlKind::GroupBox:
            return new QGroupBox(text, pParent);
        case EControlKind::Label: {
            auto* pLabel = new QLabel(text, pParent);
            pLabel->setTextFormat(Qt::PlainText);  // a "<" in a value is not markup
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return pLabel;
        }
        case EControlKind::Edit: {
            // A value on the field's own background, without the frame of a field that takes
            // input: the window shows some fifty of them and must fit a 1024 x 768 screen.
            auto* pEdit = new QLineEdit(text, pParent);
            pEdit->setReadOnly(true);
            pEdit->setFrame(false);
            pEdit->setAutoFillBackground(true);
            return pEdit;
        }
        case EControlKind::PushButton:
        case EControlKind::DefPushButton:
        case EControlKind::ColourButton: {
            auto* pButton = new QPushButton(text, pParent);
            pButton->setDefault(spec.kind == EControlKind::DefPushButton);
            if (spec.kind == EControlKind::ColourButton) {
                // Its face is its palette's button colour, filled whole: a style's bevel would
                // lighten and wash out the colour that says the link's state.
                pButton->setFlat(true);
                pButton->setAutoFillBackground(true);
            }
            const int id = spec.id;
            connect(pButton, &QPushButton::clicked, this,
                    [this, id] { RunInputHandler([this, id] { m_owner.OnCommand(id); }); });
            return pButton;
        }
        case EControlKind::CheckBox:
            return new QCheckBox(text, pParent);
        case EControlKind::ListView:
            return new CListWidget(pParent);
        case EControlKind::ComboBox: {
            auto* pCombo = new QComboBox(pParent);
            pCombo->setEditable(true);
            // Typed text stays in the field; the list holds only what the program added.
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            pCombo->setEditText(text);
            return pCombo;
        }
        case EControlKind::IpAddress: {
            auto* pEdit = new CAddressEdit(pParent);
            if (IsDottedIpv4(text.toStdString()))
                pEdit->setText(text);
            return pEdit;
        }
    }
    return new QWidget(pParent);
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
        case EControlKind::ColourButton:
        case EControlKind::CheckBox:
            return static_cast<QAbstractButton*>(pWidget)->text().toStdString();
        case EControlKind::Area:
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
        case EControlKind::ColourButton:
        case EControlKind::CheckBox:
            static_cast<QAbstractButton*>(pWidget)->setText(s);
            break;
        case EControlKind::Area:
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

void CDialogWindow::LayOutNow() {
    if (isVisible()) {
        layout()->activate();
        return;
    }
    // A hidden window's grids are laid out only as it is drawn: drawing one pixel of it
    // lays out every grid, nested ones included, for its size now.
    grab(QRect(0, 0, 1, 1));
}

bool CDialogWindow::SetItemColours(int id, uint32_t textRgb, uint32_t backRgb) {
    const auto it = m_items.find(id);
    if (it == m_items.end() || it->second.kind != EControlKind::ColourButton)
        return false;
    QWidget* pButton = it->second.pWidget;
    // The active and inactive faces only: a greyed button keeps the window's greyed face,
    // so that it never looks like a link's state.
    QPalette palette = pButton->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, QColor::fromRgb(backRgb));
        palette.setColor(group, QPalette::ButtonText, QColor::fromRgb(textRgb));
    }
    pButton->setPalette(palette);
    return true;
}

bool CDialogWindow::ItemColours(int id, uint32_t* pTextRgb, uint32_t* pBackRgb) const {
    const auto it = m_items.find(id);
    if (it == m_items.end() || it->second.kind != EControlKind::ColourButton)
        return false;
    const QPalette& palette = it->second.pWidget->palette();
    *pTextRgb = palette.color(QPalette::Active, QPalette::ButtonText).rgb() & 0xFFFFFF;
    *pBackRgb = palette.color(QPalette::Active, QPalette::Button).rgb() & 0xFFFFFF;
    return true;
}
