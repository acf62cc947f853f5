// The stored datapath picture and the recolouring rules, without a display.
#include "present/datapath/datapath_picture.h"
#include "present/datapath/datapath_regions.h"
#include "present/datapath/datapath_values.h"
#include "tests/support/picture_text.h"
#include "tests/support/run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// The file is read again on each call, so a test compares with what is on disk at that moment.
// DATAPATH_PPM is a macro set outside this code.
std::string storedPicture() {
    return read_file(DATAPATH_PPM);
}

// This is a binary PPM header: 1001 pixels wide, 474 high, channels up to 255. It takes 3 + 9 + 4
// = 16 bytes, so the pixels start at byte 16. A picture of another size needs this text changed
// too.
const std::string ppmHeader = "P6\n1001 474\n255\n";

TEST(DatapathPicture, StoredFileIsWhatTheProgramHolds) {
    const std::string file = storedPicture();
    // The size is asserted first because the memcmp below reads datapathBytes bytes after the
    // header and would run past the end of a shorter file.
    ASSERT_EQ(file.size(), ppmHeader.size() + datapathBytes);
    EXPECT_EQ(file.substr(0, ppmHeader.size()), ppmHeader);
    EXPECT_EQ(std::memcmp(file.data() + ppmHeader.size(), datapathPixels, datapathBytes), 0);
}

TEST(DatapathPicture, StoredFileIsWhatItsDrawingProgramDraws) {
    temp_dir dir;
    const process_result r = run_process({DRAW_DATAPATH_PATH, dir.file("fresh.ppm")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The two strings are compared inside EXPECT_TRUE, so a mismatch prints the hint below and not
    // two whole binary pictures.
    EXPECT_TRUE(read_file(dir.file("fresh.ppm")) == storedPicture())
        << "run scripts/draw-datapath after changing the drawing";
}

TEST(ApplicationIcon, StoredFileIsWhatItsDrawingProgramDraws) {
    temp_dir dir;
    const process_result r = run_process({DRAW_ICON_PATH, dir.file("fresh.xpm")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string stored = read_file(ICON_XPM);
    EXPECT_TRUE(read_file(dir.file("fresh.xpm")) == stored)
        << "run scripts/draw-icon after changing the drawing";
    // An XPM's values string opens with width and height. The quote and the trailing space tie the
    // match to that string: the stored icon is 272 wide and 259 high, so it is not square itself.
    EXPECT_NE(stored.find("\"272 259 "), std::string::npos);
}

// The Windows icon resource: the same picture at the four sizes Windows asks for, 32-bit with
// transparency, bottom row first.
TEST(ApplicationIcon, WindowsIconFileHoldsEverySize) {
    temp_dir dir;
    const process_result r = run_process({XPM_TO_ICO_PATH, ICON_XPM, dir.file("icon.ico")});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string ico = read_file(dir.file("icon.ico"));
    // at() throws past the end, so a file that is too short fails the test instead of being read
    // out of bounds. The cast keeps bytes of 0x80 and above from turning negative in the shifts
    // below.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(ico.at(at)); };
    const auto word = [&](std::size_t at) { return byte(at) | byte(at + 1) << 8; };
    // ICO fields are little-endian. The upper half becomes unsigned before the shift because a
    // word of 0x8000 or more moved up 16 places does not fit an int.
    const auto dword = [&](std::size_t at) { return word(at) | unsigned(word(at + 2)) << 16; };
    // Type 1 at byte 2 marks an icon, not a cursor. The word at byte 4 is the number of images,
    // which the loop below relies on.
    ASSERT_EQ(word(2), 1);
    ASSERT_EQ(word(4), 4);
    const unsigned sides[] = {16, 32, 48, 256};
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(sides[i]);
        // The directory follows the 6-byte header with 16 bytes per image, so the entries start at
        // 6, 22, 38 and 54.
        const std::size_t entry = 6 + 16 * i;
        // The side has one byte in the entry, so 256 does not fit and the format writes it as 0,
        // which is 256 % 256.
        EXPECT_EQ(byte(entry), sides[i] % 256);
        EXPECT_EQ(word(entry + 6), 32);
        const std::size_t image = dword(entry + 12), side = sides[i];
        // An image is a 40-byte bitmap header, four bytes per pixel, and a one-bit mask whose rows
        // are padded to 32 bits. For side 48 a mask row takes (48 + 31) / 32 = 2 groups of 4
        // bytes, so the total is 40 + 9216 + 384 = 9640.
        ASSERT_EQ(dword(entry + 8), 40 + side * side * 4 + ((side + 31) / 32) * 4 * side);
        ASSERT_LE(image + dword(entry + 8), ico.size());
        EXPECT_EQ(dword(image + 4), side);
        // The bitmap header counts the rows of the colour picture and of the mask together, hence
        // twice the side.
        EXPECT_EQ(dword(image + 8), side * 2);
        // Rows are stored bottom first, so y, counted from the top, is turned round. The alpha is
        // the last of a pixel's four bytes. For side 16, alpha(0, 0) is at 40 + 15 * 16 * 4 + 3 =
        // 1003 from the image's start.
        const auto alpha = [&](std::size_t x, std::size_t y) {
            return byte(image + 40 + ((side - 1 - y) * side + x) * 4 + 3);
        };
        EXPECT_EQ(alpha(0, 0), 0);                 // outside the chip
        EXPECT_EQ(alpha(side / 2, side / 2), 255); // the chip's body
        EXPECT_EQ(byte(image + 40), 0);            // and transparent in colour too
    }
}

// The desktop's icons: the same picture as a PNG of each side asked for, 8-bit RGBA, its pixels
// in stored zlib blocks, every chunk with its checksum.
TEST(ApplicationIcon, DesktopIconFilesAreSquarePngs) {
    temp_dir dir;
    for (const unsigned side : {16u, 256u}) {
        SCOPED_TRACE(side);
        const std::string name = dir.file(std::to_string(side) + ".png");
        const process_result r =
            run_process({XPM_TO_PNG_PATH, ICON_XPM, std::to_string(side), name});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string png = read_file(name);
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(png.at(at)); };
        // PNG numbers are big-endian. The first byte is made unsigned before it moves up 24
        // places, where a set top bit would overflow an int.
        const auto big = [&](std::size_t at) {
            return unsigned(byte(at)) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        };
        // The 8-byte signature is followed by the IHDR chunk's length, 13, and its name. The
        // explicit count of 16 is needed because the text holds zero bytes, at which a plain
        // conversion to std::string would stop.
        ASSERT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
        EXPECT_EQ(big(16), side);
        EXPECT_EQ(big(20), side);
        // After width and height come bit depth 8, colour type 6 (RGBA), and zeros for
        // compression, filter method and no interlacing.
        EXPECT_EQ(png.substr(24, 5), std::string("\x08\x06\0\0\0", 5));
        // Every file ends in the same IEND chunk, whose checksum is known.
        EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
        // The signature and the IHDR chunk take 8 + 4 + 4 + 13 + 4 = 33 bytes. The length of the
        // next chunk is therefore at 33, its name at 37 and its data at 41, and that chunk has to
        // be the IDAT with nothing in between. The blocks start at 43, after the two-byte zlib
        // header.
        ASSERT_EQ(png.substr(37, 4), "IDAT");
        std::string raw;
        // Stored blocks up to the Adler-32 checksum that ends the zlib stream.
        for (std::size_t at = 43, end = 41 + big(33) - 4; at < end;) {
            // A stored block has a header of five bytes: one for the flags and type, two for the
            // length and two for its complement, both little-endian. One block holds at most 65535
            // bytes, so the 262400 bytes of side 256 need at least five blocks.
            const std::size_t length = byte(at + 1) | byte(at + 2) << 8;
            // The length and its complement must differ in all 16 bits. If they did not, the loop
            // would have lost its place and the bytes gathered after that would mean nothing.
            ASSERT_EQ(length ^ (byte(at + 3) | byte(at + 4) << 8), 0xFFFFu);
            raw += png.substr(at + 5, length);
            at += 5 + length;
        }
        // A row is one filter byte and four bytes per pixel: 16 * 65 = 1040 bytes for side 16.
        ASSERT_EQ(raw.size(), side * (1 + 4 * side));
        // The 1 skips the row's filter byte. The pixels are taken as they stand, which presumes
        // rows written with filter type 0.
        const auto alpha = [&](std::size_t x, std::size_t y) {
            return static_cast<unsigned char>(raw[y * (1 + 4 * side) + 1 + 4 * x + 3]);
        };
        EXPECT_EQ(alpha(0, 0), 0);                 // outside the chip
        EXPECT_EQ(alpha(side / 2, side / 2), 255); // the chip's body
    }
    // A side of 0 is refused with exit status 2 and not turned into an empty picture.
    EXPECT_EQ(run_process({XPM_TO_PNG_PATH, ICON_XPM, "0", dir.file("none.png")}).exit_code, 2);
}

// The index gives a region's pixels as byte offsets into the picture. Dividing by 3 gives the
// pixel number, and the width splits that into column and row: with a width of 1001, offset 3006
// is pixel 1002, at x 1, y 1. Both corners belong to the box.
TEST(DatapathPicture, EveryRegionHasPixelsAndOnlyInsideItsBox) {
    const RegionIndex index(datapathPixels, datapathWidth, datapathHeight);
    for (std::size_t region = 0; region < datapathKeyCount; ++region) {
        SCOPED_TRACE("region " + std::to_string(region));
        const auto &pixels = index.pixelsOf(region);
        EXPECT_FALSE(pixels.empty());
        const RegionBox box = regionBoxes[region];
        for (std::uint32_t offset : pixels) {
            const int x = static_cast<int>(offset / 3 % datapathWidth);
            const int y = static_cast<int>(offset / 3 / datapathWidth);
            ASSERT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1)
                << "pixel " << x << "," << y;
        }
    }
}

// Builds a record that is zero except for the listed pairs of byte index and value. If an index is
// listed twice, the later value stands.
StateRecord record(std::initializer_list<std::pair<unsigned, unsigned>> bytes) {
    StateRecord r{};
    for (auto [byte, value] : bytes) {
        r[byte] = static_cast<std::uint8_t>(value);
    }
    return r;
}

// This red is 255, 1, 1 and not 255, 0, 0. The tests compare colours exactly, so the difference
// counts.
constexpr Rgb black = {0, 0, 0}, green = {0, 255, 0}, red = {255, 1, 1};

TEST(DatapathSignals, RulesForEachRegion) {
    const struct {
        const char *name;
        StateRecord state;
        // A region that is not listed must be black, so a case also checks what stays dark. With
        // byte 20 at 0x40, region 21 alone is lit; at 0x44, regions 18, 22 and 26 join it, and so
        // does 31, which needs both bits. Setting 0x10 beside 0x20 in the same byte does the
        // opposite: 20 lights, but 22 and 25 go dark.
        std::vector<std::size_t> greenRegions;
        // Region 23 is kept out of the lists because it is never expected black here: it is red,
        // and turns green in the one case that sets bit 0x80 of byte 21.
        bool busBRed;
    } cases[] = {
        {"all zero", {}, {}, true},
        {"Rpc alone", record({{20, 0x04}}), {18, 22, 26}, true},
        {"Rsp alone", record({{21, 0x04}}), {15, 22, 27}, true},
        {"Rac alone", record({{22, 0x40}}), {11, 22, 28}, true},
        {"I/O* mdr without Wmdr", record({{20, 0x20}}), {19, 22, 25}, true},
        {"I/O* mdr and Rmem", record({{20, 0x20}, {21, 0x01}}), {7, 19, 22, 24, 25}, true},
        {"I/O* mdr and Wmdr", record({{20, 0x30}}), {19, 20}, true},
        {"memory read into the MDR", record({{20, 0x30}, {21, 0x01}}), {7, 19, 20, 24}, true},
        {"memory written from the MDR", record({{21, 0x02}}), {8, 24}, true},
        {"memory written while the MDR loads", record({{20, 0x10}, {21, 0x02}}), {8, 20}, true},
        {"OP_0 alone", record({{22, 0x01}}), {29}, true},
        {"inm", record({{21, 0x80}}), {1}, false},
        {"flags V N Z C", record({{17, 0x0F}}), {2, 3, 4, 5}, true},
        {"flag C alone", record({{17, 0x01}}), {5}, true},
        {"every arrow",
         record({{20, 0xCF}, {21, 0x7E}, {22, 0xC0}}),
         {0, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 24, 26, 27, 28, 30, 31, 32, 33},
         true},
        // The bus's branches light only into the unit that loads from the bus; RESULT and SOUT
        // only while AC and SR take them.
        {"PC into the MAR", record({{20, 0x44}}), {18, 21, 22, 26, 31}, true},
        {"AC into a register", record({{20, 0x80}, {22, 0x40}}), {0, 11, 22, 28, 30}, true},
        {"Wreg with an idle bus", record({{20, 0x80}}), {0}, true},
        {"Wmar with an idle bus", record({{20, 0x40}}), {21}, true},
        {"AC takes RESULT", record({{22, 0x80}}), {10, 32}, true},
        {"SR takes SOUT", record({{21, 0x40}}), {9, 33}, true},
        {"the MDR into the MAR", record({{20, 0x60}}), {19, 21, 22, 25, 31}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh regions, so no colour is carried over from the case before.
        DatapathRegions regions = initialRegions();
        showSignals(regions, c.state);
        for (std::size_t region = 0; region < datapathKeyCount; ++region) {
            const bool lit = std::find(c.greenRegions.begin(), c.greenRegions.end(), region) !=
                             c.greenRegions.end();
            Rgb expected = lit ? green : black;
            if (region == 23) {
                expected = c.busBRed ? red : green;
            }
            EXPECT_EQ(regions[region].shown, expected) << "region " << region;
            // showSignals may change the colour shown but not the key, the colour that stands for
            // the region in the stored picture.
            EXPECT_EQ(regions[region].key, regionKeys[region]);
        }
    }
}

// This differs from a record of zeros, which already turns region 23 red: until showSignals has
// run, that region is black as well.
TEST(DatapathSignals, BeforeAnyStateEveryRegionIsBlack) {
    for (const DatapathRegion &region : initialRegions()) {
        EXPECT_EQ(region.shown, black);
    }
}

// Both pictures are kept from round to round. After the first round the indexed one no longer
// shows the key colours, so recolour has to find its pixels from the index, while the full scan
// reads the keys from the stored picture each time. The fixed seed gives the same 20 records on
// every run.
TEST(DatapathSignals, IndexedRecolourEqualsTheFullScan) {
    const RegionIndex index(datapathPixels, datapathWidth, datapathHeight);
    std::vector<std::uint8_t> indexed(datapathPixels, datapathPixels + datapathBytes);
    std::vector<std::uint8_t> scanned = indexed;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        StateRecord state;
        for (auto &byte : state) {
            byte = static_cast<std::uint8_t>(random());
        }
        DatapathRegions regions = initialRegions();
        showSignals(regions, state);
        index.recolour(indexed.data(), regions);
        recolourByFullScan(datapathPixels, scanned.data(), datapathWidth, datapathHeight, regions);
        ASSERT_TRUE(indexed == scanned) << "round " << round;
    }
}

TEST(DatapathValues, EachStandsOnEmptySpaceOfThePicture) {
    for (std::size_t i = 0; i < valueTags.size(); ++i) {
        const RegionBox a = valueArea(valueTags[i]);
        SCOPED_TRACE(valueTags[i].name);
        ASSERT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 < datapathWidth && a.y1 < datapathHeight);
        // One colour under the whole area: no line, text or region of the picture is covered.
        const std::uint8_t *first = datapathPixels + (std::size_t(a.y0) * datapathWidth + a.x0) * 3;
        for (int y = a.y0; y <= a.y1; ++y) {
            for (int x = a.x0; x <= a.x1; ++x) {
                const std::uint8_t *p = datapathPixels + (std::size_t(y) * datapathWidth + x) * 3;
                ASSERT_TRUE(std::equal(p, p + 3, first)) << x << "," << y;
            }
        }
        // Its room holds the area and has the same one colour.
        const RegionBox room = valueTags[i].room;
        ASSERT_TRUE(room.x0 <= a.x0 && room.y0 <= a.y0 && room.x1 >= a.x1 && room.y1 >= a.y1);
        for (int y = room.y0; y <= room.y1; ++y) {
            for (int x = room.x0; x <= room.x1; ++x) {
                const std::uint8_t *p = datapathPixels + (std::size_t(y) * datapathWidth + x) * 3;
                ASSERT_TRUE(std::equal(p, p + 3, first)) << x << "," << y;
            }
        }
        // Pairing a value with the earlier ones tests each pair once. The corners are inclusive,
        // hence the strict comparisons: a box that ends at x 40 is clear of one that starts at 41,
        // but not of one that starts at 40.
        for (std::size_t j = 0; j < i; ++j) {
            const RegionBox b = valueArea(valueTags[j]), other = valueTags[j].room;
            EXPECT_TRUE(a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0)
                << valueTags[j].name;
            EXPECT_TRUE(room.x1 < other.x0 || other.x1 < room.x0 || room.y1 < other.y0 ||
                        other.y1 < room.y0)
                << valueTags[j].name;
        }
    }
}

TEST(DatapathValues, ScaledDownTheyKeepTheirSizeAndTheirEmptySpace) {
    StateRecord record;
    for (unsigned i = 0; i < 32; ++i) {
        // The sum passes 255 and wraps, but as 13 is odd the 32 bytes are all different. A value
        // taken from the wrong byte would therefore show the wrong text.
        record[i] = static_cast<std::uint8_t>(0x5A + 13 * i);
    }
    // The loop counts whole percents and divides afterwards, so no rounding error builds up and
    // 100 is really reached.
    for (int percent = 70; percent <= 100; ++percent) {
        const double scale = percent / 100.0;
        SCOPED_TRACE(percent);
        // Sizes are rounded down: at 70 percent, 1001 by 474 becomes 700 by 331.
        const int width = int(datapathWidth * scale), height = int(datapathHeight * scale);
        std::vector<std::uint8_t> picture(std::size_t(width) * height * 3, 255);
        drawScaledValues(picture.data(), width, height, scale, record);
        for (const ValueTag &tag : valueTags) {
            SCOPED_TRACE(tag.name);
            const std::string text = valueText(tag, record);
            const PicturePoint at = valuePlace(tag, scale);
            // Whole glyphs, untouched by the other values, inside the picture.
            ASSERT_TRUE(at.x >= 0 && at.y >= 0 && at.x + 6 * int(text.size()) <= width &&
                        at.y + 7 <= height);
            EXPECT_EQ(textAt(picture.data(), width, at, int(text.size())), text);
            // Over the empty space the value has in the stored picture: no line under it.
            const std::uint8_t *empty =
                datapathPixels + (std::size_t(tag.y) * datapathWidth + tag.x) * 3;
            for (int y = at.y; y < at.y + 7; ++y) {
                for (int x = at.x; x < at.x + 6 * int(text.size()) - 1; ++x) {
                    // The centre of a scaled pixel is traced back to the stored picture: at scale
                    // 0.7, x 100 gives 100.5 / 0.7 = 143.57, so column 143. As the scaled sizes
                    // are rounded down, the result stays inside the stored picture.
                    const int sx = int((x + 0.5) / scale), sy = int((y + 0.5) / scale);
                    const std::uint8_t *p =
                        datapathPixels + (std::size_t(sy) * datapathWidth + sx) * 3;
                    ASSERT_TRUE(std::equal(p, p + 3, empty)) << x << "," << y;
                }
            }
        }
    }
}

TEST(DatapathValues, TheRecordsValuesAreWrittenAndTheOldOnesErased) {
    const struct {
        const char *name;
        // Where the value sits in the record. IR has no row here because it is made of two bytes,
        // and it is handled apart below.
        unsigned byte;
    } expectedBytes[] = {{"BUS_C", 10}, {"ALU_A", 8}, {"ALU_B", 9}, {"ALU_OUT", 11}, {"AC", 12},
                         {"SP", 14},    {"PC", 13},   {"MDR", 15},  {"MAR", 16}};
    StateRecord first, second;
    for (unsigned i = 0; i < 32; ++i) {
        first[i] = static_cast<std::uint8_t>(0x11 * (i % 16));
        // The bytes run from 0xA0 to 0xBF without a repeat, so the text also tells which byte was
        // read: PC, at byte 13, must show $AD, where the first record had $DD.
        second[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    std::vector<std::uint8_t> shown(datapathPixels, datapathPixels + datapathBytes);
    drawValues(datapathPixels, shown.data(), first);
    // The second record is drawn over the first in the same buffer. The result can equal a picture
    // that never held the first record only if drawValues clears the old text, using the stored
    // picture it is given.
    drawValues(datapathPixels, shown.data(), second);
    std::vector<std::uint8_t> fresh(datapathPixels, datapathPixels + datapathBytes);
    drawValues(datapathPixels, fresh.data(), second);
    EXPECT_TRUE(shown == fresh) << "a value of the first record is left over";

    // The table's nine names and IR make ten. A value added to valueTags fails here until this
    // test knows its byte.
    ASSERT_EQ(valueTags.size(), std::size(expectedBytes) + 1);
    for (const ValueTag &tag : valueTags) {
        SCOPED_TRACE(tag.name);
        char expected[8];
        if (std::string(tag.name) == "IR") {
            std::snprintf(expected, sizeof expected, "$%02X%02X", second[record_byte::IR_HIGH],
                          second[record_byte::IR_LOW]);
        } else {
            const auto *e =
                std::find_if(std::begin(expectedBytes), std::end(expectedBytes),
                             [&](const auto &b) { return tag.name == std::string(b.name); });
            ASSERT_NE(e, std::end(expectedBytes));
            std::snprintf(expected, sizeof expected, "$%02X", second[e->byte]);
        }
        EXPECT_EQ(textInPicture(shown.data(), tag), expected);
    }
}

} // namespace

// On a screen with two pixels to each of the toolkit's, the values are the same text in a font
// twice the size: every pixel of it a square of four, at twice the place.
TEST(DatapathValues, WithDotsOfTwoPixelsEachFontPixelIsASquareOfFour) {
    StateRecord record{};
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<std::uint8_t>(0x1D * i + 3);
    }
    for (const double scale : {1.0, 0.74}) {
        SCOPED_TRACE(scale);
        const int width = int(datapathWidth * scale), height = int(datapathHeight * scale);
        std::vector<std::uint8_t> single(std::size_t(width) * height * 3, 255);
        // Twice the width and twice the height make four times the bytes.
        std::vector<std::uint8_t> doubled(single.size() * 4, 255);
        drawScaledValues(single.data(), width, height, scale, record);
        drawScaledValues(doubled.data(), width * 2, height * 2, scale, record, 2);
        std::size_t written = 0;
        for (int y = 0; y < height * 2; ++y) {
            for (int x = 0; x < width * 2; ++x) {
                const std::uint8_t *big = &doubled[(std::size_t(y) * width * 2 + x) * 3];
                // Halving both coordinates sends a square of four pixels to one: 6,4 and 7,5 both
                // give 3,2.
                const std::uint8_t *small = &single[(std::size_t(y / 2) * width + x / 2) * 3];
                ASSERT_TRUE(std::equal(big, big + 3, small)) << x << "," << y;
                written += big[0] != 255 || big[1] != 255 || big[2] != 255;
            }
        }
        // Two blank pictures would also be equal, so a least amount of ink is asked for: four
        // pixels per dot, ten values, three characters, five dots a character, which makes 600.
        EXPECT_GT(written, 4u * 10 * 3 * 5); // ten values of three characters or more
    }
}
