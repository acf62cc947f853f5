// The key regions of the datapath picture: the colour each is drawn in, the colour the current
// state gives it, and the recolouring of the picture. No toolkit dependency.
#pragma once

#include "isa/state_record.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int datapathWidth = 1001;
constexpr int datapathHeight = 474;
constexpr std::size_t datapathBytes = std::size_t(datapathWidth) * datapathHeight * 3;
constexpr std::size_t datapathRegionCount = 30;
// Beyond the 30 regions, lines that light only while the unit at their end takes what they
// carry: the bus's branches into the register file and the MAR, RESULT into AC, SOUT into SR.
constexpr std::size_t datapathLineCount = 4;
constexpr std::size_t datapathKeyCount = datapathRegionCount + datapathLineCount;
namespace datapath_line {
constexpr std::size_t busToRegisters = 30;
constexpr std::size_t busToMar = 31;
constexpr std::size_t resultToAc = 32;
constexpr std::size_t statusToSr = 33;
} // namespace datapath_line

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb &o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

struct DatapathRegion {
    Rgb key;   // the colour the element is drawn in, in the stored picture
    Rgb shown; // the colour painted in its place
};

using DatapathRegions = std::array<DatapathRegion, datapathKeyCount>;

// Inclusive bounding box of a region's element in the stored picture.
struct RegionBox {
    int x0, y0, x1, y1;
};

extern const std::array<Rgb, datapathKeyCount> regionKeys;
extern const std::array<RegionBox, datapathKeyCount> regionBoxes;

// Every region with its key colour, shown black.
DatapathRegions initialRegions();
// The shown colour of every region from a state record.
void showSignals(DatapathRegions &regions, const StateRecord &record);

// Where each region's pixels lie in a picture, found once so that a recolouring writes only
// those pixels.
class RegionIndex {
  public:
    RegionIndex(const std::uint8_t *pixels, int width, int height);
    // Writes every region's shown colour into its pixels of `shown` (same layout as the picture).
    void recolour(std::uint8_t *shown, const DatapathRegions &regions) const;
    const std::vector<std::uint32_t> &pixelsOf(std::size_t region) const { return offsets[region]; }

  private:
    std::array<std::vector<std::uint32_t>, datapathKeyCount> offsets; // byte offsets
};

// The reference recolouring: every pixel compared with every key colour. The index must give
// the same picture; tests and the benchmark compare against it.
void recolourByFullScan(const std::uint8_t *source, std::uint8_t *shown, int width, int height,
                        const DatapathRegions &regions);
