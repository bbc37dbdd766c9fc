#pragma once
// One batch of the page: the dialog's batch (BatchDriver) over the chosen files, each read through the
// worker script and converted into its destination, with the batch's messages, its question and its
// progress passed on to the page.

#include <cstddef>
#include <string>
#include <vector>

#include "batch/batch_driver.h"
#include "vemox/cancel_token.h"

namespace vemox::web {

// Converts the files named `names` (file i of the batch is file i of the worker script), in order.
BatchOutcome RunPageBatch(const std::vector<std::string>& names);

}  // namespace vemox::web
