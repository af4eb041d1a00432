// Where one test runs the console's core: a fresh folder of its own under /tmp, made the
// working folder (the raw log lands there) and the only place serial devices are looked
// for (its COM<N> entries), the command cycle's tick count from 0, and one loopback
// address of the test's own for every peer in the settings. The destructor goes back to
// the folder before and removes the scratch folder; whatever runs in it ends first.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "comm/serialport.h"
#include "suite/consolecore.h"
#include "suite/coresettings.h"
#include "tests/peers/loopback.h"

class CScratchSite {
public:
    // `name` starts the folder's name.
    CScratchSite(const std::string& name, CoreSettings& settings)
        : m_previousDir(std::filesystem::current_path()) {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        dir = mkdtemp(pattern.data());
        std::filesystem::current_path(dir);
        CSerialPort::SetDeviceDirectory(dir.string());
        CConsoleCore::s_tickCount = 0;
        address = testpeer::UniqueLoopbackAddress();
        settings.resonIp = address;
        settings.rockIp = address;
        settings.threeDatDepthIp = address;
        settings.depthHost = address;
        settings.ctdHost = address;
    }
    ~CScratchSite() {
        std::filesystem::current_path(m_previousDir);
        std::filesystem::remove_all(dir);
    }
    CScratchSite(const CScratchSite&) = delete;
    CScratchSite& operator=(const CScratchSite&) = delete;

    std::filesystem::path dir;
    std::string address;

private:
    std::filesystem::path m_previousDir;
};
