#pragma once
// Converts one tab-separated export (".tsv") into observation files, one per run of rows of one
// recording.

#include <filesystem>

#include "batch/conversion_observer.h"
#include "batch/conversion_result.h"

class CDorviTsvConverter {
public:
    explicit CDorviTsvConverter(ConversionObserver& observer = NullObserver());
    ConversionResult Convert(const std::filesystem::path& source, const std::filesystem::path& destination);

private:
    ConversionObserver& m_observer;
};
