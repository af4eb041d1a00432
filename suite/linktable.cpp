/*
 * Resolves --open words into link sets from the button and link tables, and lists those words.
 */
#include "suite/linktable.h"

LinkSet LinksNamedBy(const std::string& word) {
    if (word == "all")
        return kAllLinks;
    LinkSet links = 0;
    for (const ButtonRow& button : kButtons) {
        if (word != button.word)
            continue;
        // One button may open several links: "parosci" collects depth (2) and CTD (4), giving 6.
        for (const LinkRow& row : kLinks) {
            if (row.button == button.button)
                links |= LinkBit(row.link);
        }
    }
    for (const LinkRow& row : kLinks) {
        // The null test must come first: comparing a std::string with a null pointer is undefined.
        if (row.roleWord != nullptr && word == row.roleWord)
            links |= LinkBit(row.link);
    }
    return links;
}

std::vector<std::string> OpenWords() {
    std::vector<std::string> words;
    for (const ButtonRow& button : kButtons) words.emplace_back(button.word);
    for (const LinkRow& row : kLinks) {
        if (row.roleWord != nullptr)
            words.emplace_back(row.roleWord);
    }
    words.emplace_back("all");
    return words;
}
