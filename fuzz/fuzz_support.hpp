#pragma once

// Set-up shared by the fuzz targets: a private home folder (nothing is written into
// the real one) and logging switched off, so that runs are quick and quiet.
namespace Corvale::fuzzing {

void quiet_start();

}  // namespace Corvale::fuzzing
