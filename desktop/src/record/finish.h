//===- finish.h - Ending a recording and saying what it made --------------===//
//
// Stopping a recording lets the last caption and narration play out,
// completes the video (the encoder closed and waited for, or the frames
// folder's list written), writes the side files, mixes the narration in and
// answers with one JSON object whose keys keep a fixed order.
//
#pragma once

#include "record/recorder.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

// The recorder is consumed: on success and on every error the encoder's
// input is closed and the encoder waited for. A video that ffmpeg did not
// complete is removed; after an error nothing further is written.
TextResult<JsonValue> finish_recording(Recorder recorder);

} // namespace zu::desktop::record
