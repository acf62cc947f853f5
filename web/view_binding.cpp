// What the page's views show, from the same plain code as the desktop's: the assembler, the
// listing, the micro-operation sentence, the flags, the data cell rules and the datapath
// picture. The script only draws what these return.
#include "asm/assemble_text.h"
#include "dis/decode.h"
#include "present/byte_text.h"
#include "present/data_cell.h"
#include "present/datapath/datapath_picture.h"
#include "present/datapath/datapath_values.h"
#include "present/diagnostic_lines.h"
#include "present/memory_text.h"
#include "present/micro_operation.h"
#include "present/source_map.h"
#include "present/status_flags.h"

#include "web/js_bytes.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

using emscripten::val;

namespace {

// {code, diagnostics, image, lines}: lines[address] is the source line of each instruction
// word (0 past the program), as kyrasm's map gives it.
val assemble(const std::string &source) {
    const text_assembly run = assemble_text(source);
    val result = val::object();
    result.set("code", run.code);
    result.set("diagnostics", run.diagnostics);
    result.set("image", copyOf(run.image.data(), run.image.size()));
    val lines = val::array();
    if (const std::optional<SourceMap> map = SourceMap::parse(run.map)) {
        for (unsigned address = 0; address < 256; ++address) {
            lines.call<void>("push", map->lineOf(address));
        }
        result.set("length", map->programLength());
    }
    result.set("lines", lines);
    return result;
}

// The source lines the diagnostics are about, each once, in order: [{line, message}]. A syntax
// error found at the newline that ends a line cut short is counted on the next line, as the
// assembler counts it; its mark goes back to the line it is about. Parsing starts afresh on
// every line, so a line cut short says so alone: it then names its second line.
val errorMarks(const std::string &source, const std::string &diagnostics) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = source.find('\n'); at != std::string::npos;
         at = source.find('\n', at + 1)) {
        starts.push_back(at + 1);
    }
    const auto cutShort = [&](int line) {
        const std::size_t from = starts[std::size_t(line) - 1];
        const std::size_t end = source.find('\n', from);
        const std::string alone =
            source.substr(from, end == std::string::npos ? std::string::npos : end - from) + "\n";
        return assemble_text(alone).diagnostics.find("Line 2: syntax error.") != std::string::npos;
    };
    std::map<int, std::string> byLine;
    std::set<int> checked; // lines whose first syntax error was weighed
    std::istringstream lines(diagnostics);
    std::string text;
    while (std::getline(lines, text)) {
        int line = diagnosticLineOf(text);
        if (line == 0) {
            continue;
        }
        const bool syntax = text == "Line " + std::to_string(line) + ": syntax error.";
        if (syntax && line >= 2 && std::size_t(line) <= starts.size() && checked.count(line) == 0) {
            checked.insert(line);
            if (cutShort(line - 1)) {
                --line;
            }
        }
        std::string &message = byLine[line];
        message += (message.empty() ? "" : "\n") + text;
    }
    val marks = val::array();
    for (const auto &[line, message] : byLine) {
        val entry = val::object();
        entry.set("line", line);
        entry.set("message", message);
        marks.call<void>("push", entry);
    }
    return marks;
}

// One line of assembly text per instruction word of a 512-byte image, as kyrdis writes them.
val listing(const val &image) {
    const CodeMemoryImage code = bytesOf<code_memory_bytes>(image);
    val rows = val::array();
    for (unsigned i = 0; i < code.size(); i += 2) {
        rows.call<void>("push", disassemble_word(code[i], code[i + 1]));
    }
    return rows;
}

unsigned programLength(const val &image) {
    return imageProgramLength(bytesOf<code_memory_bytes>(image));
}

std::string microOperation(const val &record) {
    return decodeMicroOperation(bytesOf<state_record_size>(record));
}

std::string hexByte(int value) {
    return formatHexByte(static_cast<std::int16_t>(value));
}

std::string flags(int sr) {
    return flagLetters(static_cast<std::uint8_t>(sr));
}

// {accepted, value, hexText, decText}. The decimal column also takes -128 to -1, as the
// values' tooltips show them; the page's cell then shows the byte they stand for.
val editCell(int column, const std::string &typed, int current) {
    DataCellEdit edit = editDataCell(column, typed, static_cast<std::uint8_t>(current));
    if (edit.accepted && column == 1 && typed.find('-') != std::string::npos) {
        edit.decText = std::to_string(edit.value);
    }
    val result = val::object();
    result.set("accepted", edit.accepted);
    result.set("value", edit.value);
    result.set("hexText", edit.hexText);
    result.set("decText", edit.decText);
    return result;
}

// The address typed into "Ir a", or -1.
int dataAddress(const std::string &text) {
    const std::optional<std::uint8_t> address = parseDataAddress(text);
    return address ? *address : -1;
}

std::string signedValue(int value) {
    return signedValueText(static_cast<std::uint8_t>(value));
}

// The texts of all 256 byte values, one a line, in one call: the page asks for them as it
// starts, and a call each would cost it more than the rest of its start-up.
std::string byteTexts(bool signedValues) {
    std::string texts;
    for (int value = 0; value < 256; ++value) {
        texts += signedValues ? signedValue(value) : hexByte(value);
        texts += '\n';
    }
    return texts;
}

// The register and bus fields in the order "Registros y Buses" shows them: {name, byte, bytes}.
val registerFields() {
    struct Field {
        const char *name;
        unsigned byte, bytes;
    };
    static const Field fields[] = {
        {"R0", record_byte::R0, 1},       {"R1", record_byte::R0 + 1, 1},
        {"R2", record_byte::R0 + 2, 1},   {"R3", record_byte::R0 + 3, 1},
        {"R4", record_byte::R0 + 4, 1},   {"R5", record_byte::R0 + 5, 1},
        {"R6", record_byte::R0 + 6, 1},   {"R7", record_byte::R0 + 7, 1},
        {"ALU_A", record_byte::ALU_A, 1}, {"ALU_B", record_byte::ALU_B, 1},
        {"BUS_C", record_byte::BUS_C, 1}, {"ALU_OUT", record_byte::ALU_OUT, 1},
        {"AC", record_byte::AC, 1},       {"PC", record_byte::PC, 1},
        {"SP", record_byte::SP, 1},       {"MDR", record_byte::MDR, 1},
        {"MAR", record_byte::MAR, 1},     {"SR", record_byte::SR, 1},
        {"IR", record_byte::IR_HIGH, 2},
    };
    val list = val::array();
    for (const Field &field : fields) {
        val f = val::object();
        f.set("name", std::string(field.name));
        f.set("byte", field.byte);
        f.set("bytes", field.bytes);
        list.call<void>("push", f);
    }
    return list;
}

// The 22 control signals with their record byte and bit, as "Señales de Control" lists them.
val controlSignals() {
    using namespace control_signal;
    struct Named {
        const char *name;
        SignalBit bit;
    };
    static const Named signals[] = {
        {"Wreg", Wreg}, {"Wmar", Wmar}, {"I/O* mdr", IOmdr}, {"Wmdr", Wmdr}, {"Ipc", Ipc},
        {"Rpc", Rpc},   {"Wpc", Wpc},   {"Wir", Wir},        {"inm", inm},   {"Ws", Ws},
        {"Isp", Isp},   {"Dsp", Dsp},   {"Csp", Csp},        {"Rsp", Rsp},   {"Wmem", Wmem},
        {"Rmem", Rmem}, {"Wac", Wac},   {"Rac", Rac},        {"OP3", OP3},   {"OP2", OP2},
        {"OP1", OP1},   {"OP0", OP0},
    };
    val list = val::array();
    for (const Named &signal : signals) {
        val s = val::object();
        s.set("name", std::string(signal.name));
        s.set("byte", signal.bit.byte);
        s.set("bit", signal.bit.bit);
        list.call<void>("push", s);
    }
    return list;
}

// The datapath picture recoloured for a state, with its values, as RGBA for a canvas.
class DatapathPicture {
  public:
    DatapathPicture()
        : index(datapathPixels, datapathWidth, datapathHeight),
          shown(datapathPixels, datapathPixels + datapathBytes),
          rgba(std::size_t(datapathWidth) * datapathHeight * 4, 255) {}

    int width() const { return datapathWidth; }
    int height() const { return datapathHeight; }

    // Draws the state; the returned view lives in the module's memory until the next draw.
    val draw(const val &recordBytes) {
        const StateRecord record = bytesOf<state_record_size>(recordBytes);
        DatapathRegions regions = initialRegions();
        showSignals(regions, record);
        index.recolour(shown.data(), regions);
        drawValues(datapathPixels, shown.data(), record);
        for (std::size_t p = 0, q = 0; p < shown.size(); p += 3, q += 4) {
            rgba[q] = shown[p];
            rgba[q + 1] = shown[p + 1];
            rgba[q + 2] = shown[p + 2];
        }
        return val(emscripten::typed_memory_view(rgba.size(), rgba.data()));
    }

  private:
    RegionIndex index;
    std::vector<std::uint8_t> shown;
    std::vector<std::uint8_t> rgba;
};

} // namespace

EMSCRIPTEN_BINDINGS(kyr_views) {
    emscripten::function("assemble", &assemble);
    emscripten::function("errorMarks", &errorMarks);
    emscripten::function("listing", &listing);
    emscripten::function("programLength", &programLength);
    emscripten::function("microOperation", &microOperation);
    emscripten::function("hexByte", &hexByte);
    emscripten::function("flags", &flags);
    emscripten::function("editCell", &editCell);
    emscripten::function("dataAddress", &dataAddress);
    emscripten::function("signedValue", &signedValue);
    emscripten::function("byteTexts", &byteTexts);
    emscripten::function("registerFields", &registerFields);
    emscripten::function("controlSignals", &controlSignals);
    emscripten::class_<DatapathPicture>("DatapathPicture")
        .constructor<>()
        .function("width", &DatapathPicture::width)
        .function("height", &DatapathPicture::height)
        .function("draw", &DatapathPicture::draw);
}
