// CPositionDevice: the position sentences on their own serial line, one a second, each
// written at the pace of a 9600-baud line (two bytes every 2 ms) while the console
// holds the line open. On request a sentence now and then stops mid-line.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "sim/eventloop.h"
#include "sim/ptyline.h"
#include "sim/sensortext.h"
#include "sim/simrecorder.h"
#include "sim/simreport.h"
#include "sim/vehiclestate.h"

class CPositionDevice {
public:
    using StateFn = std::function<VehicleState(double t)>;

    CPositionDevice(CEventLoop& loop, CPtyLine& line, StateFn stateAt, double timeOfDay0,
                    bool bCutSentences, unsigned seed, CSimRecorder& recorder,
                    SimCounters& counters);

private:
    void StartSentence(double t);
    void WriteSome();

    CEventLoop& m_loop;
    CPtyLine& m_line;
    StateFn m_stateAt;
    double m_timeOfDay0;
    bool m_bCut;
    std::mt19937 m_rng;
    CSimRecorder& m_recorder;
    SimCounters& m_counters;
    PositionSentence m_sentence;
    size_t m_length = 0;  // bytes of m_sentence.text to send (shorter when cut)
    size_t m_written = 0;
    int m_paceTimer = -1;  // while a sentence is being written
};
