// tarvel-log's command line: commands, options in any place, defaults, and what is refused.
#include "review/logoptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each row is a command line without the program's name. An empty error means it must be accepted;
// otherwise the text is what the message must begin with.
TEST(LogOptions, CommandLines) {
    struct Row {
        const char* name;
        std::vector<const char*> args;
        const char* error;  // empty: accepted
    };
    // A word is a command only in first place: "a.out csv" is a summary of two logs. A lone dash
    // is accepted as a log to read but not as the target of plot, and after a double dash even
    // "--dvl" is a log name. 2026-02-30 has the right form but is no calendar day.
    const Row rows[] = {
        {"summary_by_default", {"a.out"}, ""},
        {"csv_dvl_every_date",
         {"csv", "--dvl", "--every", "0.5", "--date=2026-12-16", "a", "b"},
         ""},
        {"options_after_logs", {"gpx", "a.out", "-o", "x.gpx", "--force"}, ""},
        {"dash_is_standard_input", {"kml", "-"}, ""},
        {"double_dash_ends_options", {"csv", "--", "--dvl"}, ""},
        {"plot_with_o", {"plot", "a.out", "-o", "dive.png"}, ""},
        {"unknown_option", {"csv", "--bogus", "a"}, "unknown option '--bogus'"},
        {"command_not_first", {"a.out", "csv"}, ""},  // a log named csv
        {"no_log", {"csv"}, "no log given"},
        {"dvl_outside_csv", {"gpx", "--dvl", "a"}, "--dvl is an option of csv only"},
        {"every_in_summary",
         {"--every", "1", "a"},
         "--every is an option of csv, gpx and kml only"},
        {"every_negative", {"csv", "--every", "-1", "a"}, "--every '-1'"},
        {"every_not_a_number", {"csv", "--every", "1s", "a"}, "--every '1s'"},
        {"every_comma", {"csv", "--every", "0,5", "a"}, "--every '0,5'"},
        {"date_not_a_date", {"csv", "--date", "2026-02-30", "a"}, "--date '2026-02-30'"},
        {"missing_value", {"csv", "a", "-o"}, "-o needs a value"},
        {"force_with_value", {"csv", "--force=yes", "a"}, "--force takes no value"},
        {"plot_without_o", {"plot", "a"}, "plot writes a PNG file"},
        {"plot_to_standard_output", {"plot", "a", "-o", "-"}, "plot writes a PNG file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The parser expects the layout of main's arguments, so the program's name goes in front
        // of each row.
        std::vector<const char*> argv{"tarvel-log"};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        LogOptions options;
        std::string error;
        const bool bOk =
            ParseLogOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        EXPECT_EQ(bOk, *row.error == '\0') << error;
        if (!bOk) {
            // Position 0 means the message starts with the expected text; what follows it may
            // change freely.
            EXPECT_EQ(error.find(row.error), 0u) << error;
        }
    }
}

TEST(LogOptions, Values) {
    // Options stand before, between and after the logs, and the order of the logs must survive.
    // The count passed below has to match these twelve entries.
    const char* argv[] = {"tarvel-log", "csv",   "--every", "2.5",   "--date", "1970-01-02",
                          "-o",         "x.csv", "--dvl",   "first", "-",      "--force"};
    LogOptions options;
    std::string error;
    ASSERT_TRUE(ParseLogOptions(12, argv, options, error)) << error;
    EXPECT_EQ(options.command, ELogCommand::Csv);
    EXPECT_EQ(options.every, 2.5);
    // Days are counted from 1970-01-01, so the next day is 1.
    EXPECT_EQ(options.dateDays, 1);
    EXPECT_EQ(options.output, "x.csv");
    EXPECT_TRUE(options.bDvl && options.bForce);
    EXPECT_EQ(options.logs, (std::vector<std::string>{"first", "-"}));

    // The same options object is used again while it still holds 2.5 from the first parse. Getting
    // 1.0 here and 0.0 below shows that each call sets its own defaults rather than keeping old
    // values.
    const char* gpx[] = {"tarvel-log", "gpx", "a"};
    ASSERT_TRUE(ParseLogOptions(3, gpx, options, error));
    EXPECT_EQ(options.every, 1.0) << "a point a second unless --every says otherwise";
    const char* csv[] = {"tarvel-log", "csv", "a"};
    ASSERT_TRUE(ParseLogOptions(3, csv, options, error));
    EXPECT_EQ(options.every, 0.0) << "every row";
}

}  // namespace
