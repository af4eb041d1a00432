// CNavigatorDevice: the navigator's serial line as the console sees it. It frames and
// sends what the navigator says, mixes in the requested line faults, reads back the
// console's operational input messages, and records both directions.
//
// It transmits only while the console holds the line open and has held it for a moment
// (kSettleSeconds): a console opening the port may still be setting it up and flushing
// its queue, and frames lost that way would never reach its raw log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "sim/eventloop.h"
#include "sim/framereader.h"
#include "sim/ptyline.h"
#include "sim/simoptions.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"

class CNavigatorDevice {
public:
    static constexpr double kSettleSeconds = 0.2;

    CNavigatorDevice(CEventLoop& loop, CPtyLine& line, const SimOptions& options,
                     CSimRecorder& recorder, SimCounters& counters);

    // True while frames go out: the console is listening and the navigator has not been
    // told to fall silent.
    bool IsListening() const;
    // Time at which the console first started listening; negative until then.
    double FirstListenTime() const { return m_firstListen; }

    // Sends one whole frame (with any fault the options ask for in front of it), records
    // it and counts it by ID. Nothing goes out, and nothing is recorded, while the console
    // is not listening; returns whether the frame went out.
    bool SendFrame(const uint8_t* frame, size_t n);

private:
    void Service();
    void Transmit(const uint8_t* bytes, size_t n);
    void ReadInput();

    CEventLoop& m_loop;
    CPtyLine& m_line;
    const SimOptions& m_options;
    CSimRecorder& m_recorder;
    SimCounters& m_counters;
    std::mt19937 m_rng;
    CFrameReader m_reader;
    std::vector<uint8_t> m_pending;  // bytes the line has not taken yet, in order
    bool m_bConnected = false;
    double m_connectedSince = 0.0;
    double m_firstListen = -1.0;
};
