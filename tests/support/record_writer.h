// The record-file writer lives with the data generator, which writes the sample games with it;
// the tests use it under their own namespace.
#pragma once

#include "record/record_writer.h"

namespace zbtest {

using zbrecord::AmmoScheme;
using zbrecord::HexToBytes;
using zbrecord::RecordWriter;
using zbrecord::SchemeCommands;
using zbrecord::TeamCommands;

}  // namespace zbtest
