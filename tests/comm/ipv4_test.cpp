/*
 * Checks the IPv4 text functions: a table runs IsDottedIpv4 over good and malformed strings, and a
 * second test reads the number that ParseDottedIpv4 stores.
 */
#include "comm/ipv4.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseDottedIpv4, AcceptsFourDecimalOctetsAndNothingElse) {
    struct Row {
        const char* text;
        bool expected;
    };
    const Row rows[] = {
        {"127.0.0.2", true}, {"0.0.0.0", true},     {"255.255.255.255", true},
        {"10.0.0.1", true},  {"256.1.1.1", false},  {"1.2.3.256", false},
        {"1.2.3", false},    {"1.2.3.4.5", false},  {"a.b.c.d", false},
        {"", false},         {"1..3.4", false},     {"1.2.3.", false},
        {".1.2.3", false},   {" 1.2.3.4", false},   {"1.2.3.4 ", false},
        {"+1.2.3.4", false}, {"1111.1.1.1", false}, {"01.2.3.4", false},
        {"1.2.3.04", false}, {"1.2.3.4\n", false},  {"1,2,3,4", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsDottedIpv4(row.text), row.expected) << '"' << row.text << '"';
    }
}

TEST(ParseDottedIpv4, GivesTheAddressInHostOrder) {
    uint32_t address = 7;
    ASSERT_TRUE(ParseDottedIpv4("127.0.10.255", &address));
    EXPECT_EQ(address, 0x7F000AFFu);
    // The earlier result is still in address here, so a refused parse that stored even part of its
    // octets would show as a changed value in the next check.
    EXPECT_FALSE(ParseDottedIpv4("127.0.10.256", &address));
    EXPECT_EQ(address, 0x7F000AFFu);
}

}  // namespace
