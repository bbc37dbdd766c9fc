#pragma once
// Shared by the tests of the tab-separated converter: run one conversion of given bytes into a fresh
// folder and collect everything it produced.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"

namespace tsv_testing {

class DetailRecorder : public ConversionObserver {
public:
    std::vector<std::pair<std::uint64_t, std::string>> details;
    void OnFailureDetail(std::uint64_t line, std::string_view reason) override { details.emplace_back(line, reason); }
};

struct Conversion {
    ConversionResult result = ConversionResult::Converted;
    std::map<std::string, std::string> files;  // output name -> bytes
    std::vector<std::pair<std::uint64_t, std::string>> details;
};

// Converts `source` (the bytes of a ".tsv" export) into an empty folder.
Conversion ConvertBytes(std::string_view source);

// The first two lines of every observation file.
std::string Opening(std::string_view date, std::string_view startTime);
// A "Start" or "Stop" row, CR LF included.
std::string Start(std::string_view time, std::string_view aoi, std::string_view media = "");
std::string Stop(std::string_view time, std::string_view aoi, std::string_view media = "");

}  // namespace tsv_testing
