// A set with recovery data, cut by the engine as a test's fixture: the
// pieces, their checksum list and the PAR 2.0 files beside them.
#pragma once

#include <string>

#include "operations/cut.h"
#include "recording_monitor.h"

// Cuts `source` into `pieces` pieces in `dir`, `recoverySlices` slices of
// recovery data and (unless `withList` is false) the checksum list written
// with them; true when the cut ended done.
inline bool CutWithRecovery(const std::string& source, const std::string& dir, int pieces, int recoverySlices,
                            bool withList = true)
{
    CutRequest request(source, dir, kDefaultBlockSize, pieces);
    request.writeChecksumList = withList;
    request.recoverySlices = recoverySlices;
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    return Cut(request, monitor).Done();
}
