/*
 * Turns a processor state into colours on the datapath picture. Each region is known by the colour
 * its pixels have in the stored picture, and one index serves the key table, the box table and
 * DatapathRegions. initialRegions fills in the keys, showSignals then chooses the shown colours
 * for a record, and a recolouring paints them. RegionIndex looks the pixels up in the stored
 * picture, since a painted copy no longer holds the key colours.
 */
#include "present/datapath/datapath_regions.h"

// clang-format off
const std::array<Rgb, datapathKeyCount> regionKeys = {{
    {77, 26, 1},     {128, 77, 26},   {93, 133, 39},   {125, 166, 72},  {148, 189, 95},
    {1, 174, 1},     {153, 103, 52},  {255, 255, 153}, {230, 255, 1},   {103, 52, 1},
    {255, 255, 103}, {230, 230, 77},  {204, 204, 1},   {179, 179, 1},   {128, 128, 26},
    {103, 103, 1},   {123, 123, 123}, {255, 52, 103},  {220, 36, 1},    {184, 72, 1},
    {255, 52, 52},   {235, 97, 62},   {95, 18, 166},   {52, 204, 103},  {184, 72, 72},
    {153, 103, 204}, {148, 72, 148},  {148, 72, 107},  {148, 1, 107},   {17, 17, 17},
    // the lines beyond the 30 regions
    {61, 91, 131},   {131, 61, 91},   {91, 131, 61},   {41, 121, 171},
}};

// Same order as the keys. Boxes can overlap, as those of regions 2 to 5 do, so a point inside a
// box need not belong to its region; only the pixel's key colour tells.
const std::array<RegionBox, datapathKeyCount> regionBoxes = {{
    {29, 226, 35, 267},   {380, 155, 402, 161}, {224, 17, 372, 357},  {242, 17, 390, 357},
    {259, 17, 407, 357},  {277, 17, 425, 357},  {668, 186, 685, 192}, {901, 189, 907, 206},
    {840, 189, 846, 206}, {155, 273, 161, 298}, {259, 402, 276, 408}, {355, 404, 368, 410},
    {414, 381, 432, 387}, {414, 404, 432, 410}, {512, 381, 527, 387}, {514, 404, 527, 410},
    {569, 392, 582, 398}, {665, 381, 683, 387}, {665, 400, 683, 407}, {753, 356, 771, 362},
    {753, 395, 771, 401}, {891, 384, 909, 391}, {92, 226, 956, 468},  {343, 176, 362, 208},
    {812, 295, 822, 343}, {811, 410, 821, 465}, {617, 414, 627, 465}, {466, 420, 475, 465},
    {310, 420, 320, 465}, {389, 228, 425, 238},
    {93, 346, 104, 457},  {945, 410, 956, 457}, {326, 262, 333, 384},  {291, 262, 305, 315},
}};
// clang-format on

namespace {
constexpr Rgb black = {0, 0, 0};
constexpr Rgb green = {0, 255, 0};
constexpr Rgb red = {255, 1, 1};

Rgb lit(bool on) {
    return on ? green : black;
}

bool bit(const StateRecord &record, unsigned byte, unsigned position) {
    return (record[byte] >> position) & 1u;
}
} // namespace

DatapathRegions initialRegions() {
    DatapathRegions regions;
    for (std::size_t i = 0; i < datapathKeyCount; ++i) {
        regions[i] = {regionKeys[i], black};
    }
    return regions;
}

// Sets `shown` for all 34 entries, so nothing lingers from the previous record; the keys stay as
// initialRegions left them.
void showSignals(DatapathRegions &regions, const StateRecord &r) {
    namespace s = control_signal;
    // One control signal or flag per arrow.
    const struct {
        std::size_t region;
        bool on;
    } arrows[] = {
        {0, s::Wreg.in(r)},
        {1, s::inm.in(r)},
        {2, bit(r, 17, 3)},
        {3, bit(r, 17, 2)},
        {4, bit(r, 17, 1)},
        {5, bit(r, 17, 0)},
        {6, s::Wir.in(r)},
        {7, s::Rmem.in(r)},
        {8, s::Wmem.in(r)},
        {9, s::Ws.in(r)},
        {10, s::Wac.in(r)},
        {11, s::Rac.in(r)},
        {12, s::Isp.in(r)},
        {13, s::Dsp.in(r)},
        {14, s::Csp.in(r)},
        {15, s::Rsp.in(r)},
        {16, s::Ipc.in(r)},
        {17, s::Wpc.in(r)},
        {18, s::Rpc.in(r)},
        {19, s::IOmdr.in(r)},
        {20, s::Wmdr.in(r)},
        {21, s::Wmar.in(r)},
        {29, s::OP3.in(r) || s::OP2.in(r) || s::OP1.in(r) || s::OP0.in(r)},
    };
    // Bits 3 to 0 of byte 17 light regions 2 to 5, which are drawn as the flags V, N, Z and C.
    // Region 29 lights when at least one of the four OP signals is on, so with all four off it
    // stays black.
    for (const auto &a : arrows) {
        regions[a.region].shown = lit(a.on);
    }
    // Bus B carries the colour of the multiplexer input it passes on: red register, green
    // immediate.
    regions[23].shown = s::inm.in(r) ? green : red;
    // A line lights only while it carries something. DATA: a read of the data memory, or a
    // write of it from the MDR.
    const bool mdrInUse = s::IOmdr.in(r) || s::Wmdr.in(r);
    regions[24].shown = lit(s::Rmem.in(r) || (s::Wmem.in(r) && !mdrInUse));
    // The bus, and of the four connections to it only those of the units that drive it.
    const bool mdrDrives = s::IOmdr.in(r) && !s::Wmdr.in(r);
    // With both MDR signals on, the MDR does not count as a driver and its connection stays black.
    regions[25].shown = lit(mdrDrives);
    regions[26].shown = lit(s::Rpc.in(r));
    regions[27].shown = lit(s::Rsp.in(r));
    regions[28].shown = lit(s::Rac.in(r));
    const bool busDriven = mdrDrives || s::Rpc.in(r) || s::Rsp.in(r) || s::Rac.in(r);
    regions[22].shown = lit(busDriven);
    // A branch of the bus, RESULT and SOUT light only while the unit at their end loads.
    namespace line = datapath_line;
    // With Rpc and Wreg on, the bus (22), the PC's connection (26) and this branch light up. Wreg
    // alone lights arrow 0 but leaves the branch black, as nothing drives the bus.
    regions[line::busToRegisters].shown = lit(busDriven && s::Wreg.in(r));
    regions[line::busToMar].shown = lit(busDriven && s::Wmar.in(r));
    regions[line::resultToAc].shown = lit(s::Wac.in(r));
    regions[line::statusToSr].shown = lit(s::Ws.in(r));
}

RegionIndex::RegionIndex(const std::uint8_t *pixels, int width, int height) {
    // Widening the first factor makes the whole product std::size_t, so it is not computed in int.
    const std::size_t bytes = std::size_t(width) * height * 3;
    for (std::size_t offset = 0; offset < bytes; offset += 3) {
        const Rgb colour = {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
        for (std::size_t region = 0; region < datapathKeyCount; ++region) {
            if (colour == regionKeys[region]) {
                // 32 bits are ample for the stored picture, which takes 1001 x 474 x 3 = 1,423,422
                // bytes.
                offsets[region].push_back(static_cast<std::uint32_t>(offset));
                // The keys are all different, so no later one could match this pixel.
                break;
            }
        }
    }
}

void RegionIndex::recolour(std::uint8_t *shown, const DatapathRegions &regions) const {
    for (std::size_t region = 0; region < datapathKeyCount; ++region) {
        const Rgb colour = regions[region].shown;
        // `shown` must be at least as large as the indexed picture. Pixels that had no key colour
        // are in no list and stay untouched.
        for (std::uint32_t offset : offsets[region]) {
            shown[offset] = colour.red;
            shown[offset + 1] = colour.green;
            shown[offset + 2] = colour.blue;
        }
    }
}

void recolourByFullScan(const std::uint8_t *source, std::uint8_t *shown, int width, int height,
                        const DatapathRegions &regions) {
    const std::size_t bytes = std::size_t(width) * height * 3;
    for (std::size_t offset = 0; offset < bytes; offset += 3) {
        // There is no break as in RegionIndex, but distinct keys make the result the same.
        // Matching is done on `source` and writing on `shown`, so the keys survive for the next
        // state.
        for (const DatapathRegion &region : regions) {
            if (source[offset] == region.key.red && source[offset + 1] == region.key.green &&
                source[offset + 2] == region.key.blue) {
                shown[offset] = region.shown.red;
                shown[offset + 1] = region.shown.green;
                shown[offset + 2] = region.shown.blue;
            }
        }
    }
}
