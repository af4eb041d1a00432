#include "relays/datdepthmsg.h"

#include "comm/lebytes.h"

DatDepthMsg Build3DatDepthMsg(float temperature, double salinity, double depth) {
    DatDepthMsg msg{};
    CLeWriter(msg.data(), msg.size())
        .U8(0x03)
        .U8(0x3D)
        .U8(0x01)
        .F64(static_cast<double>(temperature))
        .F64(salinity)
        .F64(depth);
    return msg;
}

IoResult Send3DatDepthMsg(CNetSocket& sock, float temperature, double salinity, double depth) {
    const DatDepthMsg msg = Build3DatDepthMsg(temperature, salinity, depth);
    IoResult sent;
    sock.Send(msg.data(), static_cast<int>(msg.size()), -1, 0, &sent);
    // The unit cuts its stream into 27-byte messages: after a message that went out in
    // part, every later one would be read out of step.
    if (sent.status == EIo::WouldBlock && sent.count > 0)
        sock.Close();
    return sent;
}
