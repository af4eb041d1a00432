// The README's glossary is the link table written out for a reader: one row per link, in
// the table's order, each cell a fact of the link's row. A link added, renamed or given
// another default in the table fails here until the README says the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "suite/linktable.h"

namespace {

using Cells = std::vector<std::string>;

std::string Code(const std::string& text) {
    return "`" + text + "`";
}

// The cells of a Markdown table row, each trimmed of the blanks around it.
Cells SplitRow(const std::string& line) {
    Cells cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] != '|') {
            cell += line[i];
            continue;
        }
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        cell.clear();
    }
    return cells;
}

// What the glossary's row of a link must say, made from kLinks and kButtons.
Cells ExpectedCells(const LinkRow& row) {
    Cells cells{Code(row.key), row.role, row.instrument, row.units,
                row.bInput ? "input" : "output"};
    if (row.silenceKey != nullptr) {
        std::ostringstream silence;
        silence << Code(row.silenceKey) << ", " << row.silenceDefaultS << " s";
        cells.push_back(silence.str());
    } else {
        cells.push_back("none");
    }
    std::string words;
    if (row.button != EButton::None)
        words = Code(ButtonFacts(row.button).word);
    if (row.roleWord != nullptr)
        words += (words.empty() ? "" : ", ") + Code(row.roleWord);
    cells.push_back(words.empty() ? "none" : words);
    cells.push_back(row.button == EButton::None ? "none" : ButtonFacts(row.button).caption);
    return cells;
}

// The body rows of the table under "## Glossary" (the header and its rule left out).
std::vector<Cells> GlossaryRows(std::istream& readme) {
    std::vector<Cells> rows;
    std::string line;
    bool bInSection = false;
    int tableLine = 0;
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (bInSection)
                break;
            bInSection = line == "## Glossary";
            continue;
        }
        if (!bInSection || line.rfind("|", 0) != 0)
            continue;
        if (++tableLine > 2)
            rows.push_back(SplitRow(line));
    }
    return rows;
}

std::string Joined(const Cells& cells) {
    std::string text;
    for (const std::string& cell : cells) text += "| " + cell + " ";
    return text + "|";
}

TEST(ReadmeGlossary, HasTheLinkTablesRowsInItsOrder) {
    std::ifstream readme(TARVEL_README);
    ASSERT_TRUE(readme) << "cannot read " << TARVEL_README;
    const std::vector<Cells> rows = GlossaryRows(readme);
    ASSERT_EQ(rows.size(), kLinks.size()) << "the README's Glossary has " << rows.size()
                                          << " rows; the link table has " << kLinks.size();
    for (size_t i = 0; i < kLinks.size(); ++i) {
        EXPECT_EQ(Joined(rows[i]), Joined(ExpectedCells(kLinks[i])))
            << "glossary row " << i + 1 << " (link " << kLinks[i].key << ")";
    }
}

}  // namespace
