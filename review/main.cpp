// tarvel-log: after the dive, the console's raw navigator log as a summary, a CSV, GPX or
// KML file, or a picture of the track and depth. See LogUsage (logoptions.cpp) and the
// manual page for the commands, the run rule and the exit codes.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/trackimage.h"
#include "review/csvwriter.h"
#include "review/divedecoder.h"
#include "review/loginput.h"
#include "review/logoptions.h"
#include "review/logoutput.h"
#include "review/logreader.h"
#include "review/numtext.h"
#include "review/plotcollector.h"
#include "review/summary.h"
#include "review/trackwriters.h"

namespace {

// The picture: the plan's square 732 pixels wide above a depth plot as wide.
constexpr int kPlotWidth = 800;
constexpr int kPlotHeight = 1100;

void Say(const std::string& line) {
    std::string text = "tarvel-log: ";
    text += line;
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

std::string Printable(const std::string& name) {
    std::string out;
    AppendPrintable(out, name);
    return out;
}

ELogExit Worse(ELogExit a, ELogExit b) {
    return std::max(a, b);
}

// Reads every log, in order, into `consumer`; says what is wrong with each log that is
// damaged, not a log, or could not be read to its end. Returns the worst exit code.
template <class TConsumer>
ELogExit ReadLogs(const LogOptions& options, std::vector<CLogFile>& files, TConsumer& consumer,
                  std::vector<LogTally>& tallies) {
    CDiveDecoder decoder;
    ELogExit code = kExitOk;
    tallies.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        LogTally& tally = tallies[i];
        tally.name = options.logs[i];
        if constexpr (requires { consumer.BeginLog(i); })
            consumer.BeginLog(i);
        CLogReader reader;
        CDiveSink<TConsumer> sink(tally, decoder, consumer);
        std::string problem;
        const bool bRead =
            files[i].ReadAll([&](const uint8_t* p, size_t n) { reader.Feed(p, n, sink); }, problem);
        reader.End(sink);
        tally.bytes = reader.Position();
        tally.badChecksums = reader.BadChecksums();
        if (!bRead) {
            std::string line = Printable(tally.name) + ": reading stopped after ";
            AppendInt(line, static_cast<int64_t>(tally.bytes));
            Say(line + " bytes: " + problem);
            code = Worse(code, kExitUnreadable);
            continue;
        }
        std::string line;
        const ELogExit judged = JudgeLog(tally, line);
        if (!line.empty())
            Say(Printable(tally.name) + ": " + line);
        code = Worse(code, judged);
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    LogOptions options;
    std::string error;
    if (!ParseLogOptions(argc, argv, options, error)) {
        Say(error);
        Say("'tarvel-log --help' gives the commands and options");
        return kExitUsage;
    }
    if (options.bHelp) {
        std::fputs(LogUsage().c_str(), stdout);
        return kExitOk;
    }
    if (options.bVersion) {
        std::fputs("tarvel-log " TARVEL_VERSION "\n", stdout);
        return kExitOk;
    }

    // Every log is opened before anything is written: a misspelt name costs no output.
    std::vector<CLogFile> files(options.logs.size());
    ELogExit code = kExitOk;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string problem;
        ELogExit failed;
        if (!files[i].Open(options.logs[i], problem, failed)) {
            Say(Printable(options.logs[i]) + ": " + problem);
            code = Worse(code, failed);
        }
    }
    if (code != kExitOk)
        return code;

    COutput out;
    COutput::EOpenProblem openProblem;
    if (!out.Open(options.output, options.bForce, error, &openProblem)) {
        Say(Printable(error));
        return openProblem == COutput::EOpenProblem::Exists ? kExitUsage : kExitOutput;
    }

    std::vector<LogTally> tallies;
    switch (options.command) {
        case ELogCommand::Summary: {
            CSummary summary;
            code = ReadLogs(options, files, summary, tallies);
            summary.End();
            out.Text() += FormatSummary(summary, tallies, options.dateDays);
            break;
        }
        case ELogCommand::Csv: {
            CCsvWriter writer(out, options.bDvl, options.every, options.dateDays);
            code = ReadLogs(options, files, writer, tallies);
            writer.End();
            break;
        }
        case ELogCommand::Gpx: {
            CGpxWriter writer(out, options.every, options.dateDays);
            code = ReadLogs(options, files, writer, tallies);
            writer.End();
            break;
        }
        case ELogCommand::Kml: {
            CKmlWriter writer(out, options.every, options.dateDays);
            code = ReadLogs(options, files, writer, tallies);
            writer.End();
            break;
        }
        case ELogCommand::Plot: {
            CPlotCollector collector(options.dateDays);
            code = ReadLogs(options, files, collector, tallies);
            if (code > kExitDamaged)
                break;
            std::string png;
            if (!RenderTrackPlotsPng(collector.Plan(), collector.Depth(), kPlotWidth, kPlotHeight,
                                     png, error)) {
                Say(error);
                code = kExitOutput;
                break;
            }
            out.Text() += png;
            break;
        }
    }
    if (code > kExitDamaged) {
        out.Abandon();
        if (!options.output.empty() && options.output != "-")
            Say(Printable(options.output) + " was not written");
        return code;
    }
    if (!out.Finish(error)) {
        Say(Printable(error));
        return kExitOutput;
    }
    return code;
}
