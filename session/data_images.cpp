/*
 * Slides the window of held images forward, moving whole chunks to the spare list and back.
 */
#include "session/data_images.h"

#include <utility>

void DataImages::grow() {
    if (spare.empty()) {
        chunks.push_back(std::make_unique<DataMemoryImage[]>(chunkSize));
    } else {
        chunks.push_back(std::move(spare.back()));
        spare.pop_back();
    }
}

void DataImages::dropBefore(std::uint64_t number) {
    if (empty()) {
        return;
    }
    if (number > end_ - 1) {
        number = end_ - 1;
    }
    if (number <= first_) {
        return;
    }
    first_ = number;
    // A chunk goes only once all its images are dropped: from base 0, first_ 130 frees two and
    // leaves base 128.
    while (first_ - base >= chunkSize) {
        spare.push_back(std::move(chunks.front()));
        chunks.pop_front();
        base += chunkSize;
    }
}

void DataImages::reset(std::uint64_t number) {
    chunks.clear();
    spare.clear();
    base = first_ = end_ = number;
}
