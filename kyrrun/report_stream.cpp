#include "kyrrun/report_stream.h"

// One source for both platforms; each part holds the same operation over its own system API.
#ifdef _WIN32
#include "kyrrun/report_stream_windows.inc"
#else
#include "kyrrun/report_stream_posix.inc"
#endif

bool put_report(FILE *reports, const std::string &text) {
    return std::fwrite(text.data(), 1, text.size(), reports) == text.size() &&
           std::fflush(reports) == 0;
}

bool finish_reports(FILE *reports) {
    const bool flushed = std::fflush(reports) == 0 && !std::ferror(reports);
    return reports == stdout ? flushed : std::fclose(reports) == 0 && flushed;
}
