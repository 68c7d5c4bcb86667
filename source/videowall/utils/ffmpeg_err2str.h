#pragma once

namespace orvo::desktop::utils {

// FFmpeg's text for an error code, in a buffer of the calling thread: valid until the thread's next call.
const char* ffmpeg_err2str(int error);

}  // namespace orvo::desktop::utils
