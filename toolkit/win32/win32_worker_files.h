// Files read by worker threads in the Win32 layer.
#pragma once

#include <memory>

#include "toolkit/platform.h"

namespace tk {

// The file system itself, safe to read from any thread.  A file larger than
// 64 MiB is no lyrics file: Read refuses it instead of taking it into memory.
std::shared_ptr<WorkerFiles> MakeWin32WorkerFiles();

}  // namespace tk
