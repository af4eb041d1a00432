// IoResult: what one operation on a line, a socket or a file did, the one result
// convention of comm/. The error number travels in the result, taken from the failed call
// itself: no caller reads errno after the fact, where a later call (a diagnostic line, a
// close) may already have changed it.
//
// Operations whose interfaces are ours return an IoResult. The console's long-standing
// operations keep the return value they are known by (CSerialPort::Read's count,
// CNetSocket::Attach's 0/-1/-2/-3, SendTo's count) and give the IoResult beside it through
// a last, optional out-parameter, filled on every call, success included.
#pragma once

enum class EIo {
    Ok,          // done: `count` bytes moved (a connect or an open: made)
    WouldBlock,  // nothing yet: no bytes have arrived, no room to take them, a connect under way
    Closed,      // the other end has gone: a stream's peer closed it, a line's device went away
    Failed,      // the operation failed or was refused; `error` says why
};

struct IoResult {
    EIo status = EIo::Ok;
    int count = 0;  // bytes moved; 0 unless some were
    // The error number the failing call gave (always set for Failed; set for WouldBlock
    // and Closed when the call reported them as an error: EAGAIN, EIO, ECONNRESET); 0 when
    // it gave none.
    int error = 0;

    bool IsOk() const { return status == EIo::Ok; }

    static IoResult Done(int count = 0) { return {EIo::Ok, count, 0}; }
    static IoResult Pending(int count = 0, int error = 0) {
        return {EIo::WouldBlock, count, error};
    }
    static IoResult Ended(int error = 0) { return {EIo::Closed, 0, error}; }
    static IoResult Fail(int error) { return {EIo::Failed, 0, error}; }
};
