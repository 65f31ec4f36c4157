//===- finish.h - Ending a recording and saying what it made --------------===//
//
// Stopping a recording lets the last caption and narration play out,
// completes the video (the encoder closed and waited for, or the frames
// folder's list written), writes the side files, mixes the narration in and
// answers with one JSON object whose keys keep a fixed order.
//
#pragma once

#include "automation/runner.h"
#include "record/recorder.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::record {

using automation::RecordingEnd;

// The recorder is consumed: on success and on every error the encoder's
// input is closed and the encoder waited for. The video (or the frames
// folder) and its side files replace the earlier ones together only when
// the recording has a frame, everything was written and the finished video
// reads back whole and as long as recorded; otherwise the temporaries go
// and the user's earlier files stay as they were. Error for no frame:
// "nothing was recorded: {video or frames folder} would have no frame, and
// is not written". The recording of a run that failed is kept only where
// none of its names is taken: "the run failed, so this recording is not
// kept: {video or frames folder} and its side files are left as they
// were".
TextResult<JsonValue> finish_recording(Recorder recorder, RecordingEnd end = RecordingEnd::Stopped);

} // namespace zu::desktop::record
