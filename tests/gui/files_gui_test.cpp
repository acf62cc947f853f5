// Program and data files, the data grid, saving, and the two tools behind the listing.
#include "debugger/app/work_files.h"
#include "tests/gui/gui_support.h"
#include "tests/support/fake_board.h"
#include "tests/support/run_process.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Acts as a user who typed into a cell. SetCellValue raises no change event by itself, so one is
// built and handed to the grid. The typed text is already in the cell when the handler runs, which
// is why a refused edit has to be put back by the handler.
void editCell(DebuggerWindow &w, int row, int column, const std::string &typed) {
    w->dataGrid()->SetCellValue(row, column, wxString::FromUTF8(typed));
    wxGridEvent event(w->dataGrid()->GetId(), wxEVT_GRID_CELL_CHANGED, w->dataGrid(), row, column);
    w->dataGrid()->GetEventHandler()->ProcessEvent(event);
}

// Makes n consecutive byte values from start, wrapping past 255. With 257 bytes from 1, the byte
// at index 254 is 255, the next is 0 and the last is 1 again.
std::string bytesOf(std::size_t n, unsigned start = 1) {
    std::string b(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<char>(start + i);
    }
    return b;
}

// Compares whole lines, so the caller has to give the prefix of the log line as well.
bool logHas(const DebuggerWindow &w, const std::string &line) {
    for (const wxString &l : w->logLines()) {
        if (utf8(l) == line) {
            return true;
        }
    }
    return false;
}

std::string listingRow(const DebuggerWindow &w, int row) {
    return utf8(w->listingGrid()->GetCellValue(row, 0));
}

// Program and data files share this message. A data file gets a second one after it, a program
// file does not.
const recorded_message badSize = {"Error en archivo", "El tamaño del fichero no es correcto."};

TEST(DataFile, HundredBytesFillTheGridAndReinitialiseTheBoard) {
    FakeBoard board;
    temp_dir dir;
    write_file(dir.file("data.bin"), bytesOf(100, 1));
    DebuggerWindow w(board.device(), true);
    w->click(w->connectButton());
    // Drops the traffic of the connection, so the comparison at the end covers just what choosing
    // the file sends.
    board.clearReceived();
    choose(w->dataPicker(), dir.file("data.bin"));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(w->dataLoaded());
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Tamaño fichero: 100 bytes. OK"));
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Fichero Seleccionado: " + dir.file("data.bin")));
    EXPECT_TRUE(logHas(w, "fichero: ruta del fichero: " + dir.file("data.bin")));
    // The transfer is always the full 256 bytes: 1 to 100 from the file, then 156 zeros.
    bytes data(256, 0);
    for (int i = 0; i < 100; ++i) {
        data[i] = static_cast<std::uint8_t>(i + 1);
    }
    const bytes program(w->codeImage().begin(), w->codeImage().end());
    // The exact stream: 32, then 3 followed by the whole program image, then 2 followed by the
    // data, then 4, 16 and 1. The program is sent again although only the data changed, and the
    // order of the commands is part of the check.
    bytes expected = {32, 3};
    expected.insert(expected.end(), program.begin(), program.end());
    expected.push_back(2);
    expected.insert(expected.end(), data.begin(), data.end());
    for (std::uint8_t b : {4, 16, 1}) {
        expected.push_back(b);
    }
    EXPECT_EQ(board.received(), expected);
}

TEST(DataFile, NotConnectedTheGridShowsTheFileAtOnce) {
    temp_dir dir;
    // The percent signs would be taken for conversions if the path were ever used as a format
    // string; the log must show them unchanged.
    const std::string path = dir.file("100%s %d datos.bin");
    write_file(path, bytesOf(100, 1));
    DebuggerWindow w("/dev/kyr-none", true);
    DataMemoryImage before{};
    // Fills the memory with a non-zero value first, so that the zero expected at index 100 proves
    // that loading clears what lies beyond the end of the file.
    before.fill(0x77);
    w->session().setData(before);
    choose(w->dataPicker(), path);
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Fichero Seleccionado: " + path));
    EXPECT_EQ(w->dataImage()[99], 100);
    EXPECT_EQ(w->dataImage()[100], 0);
    // The last byte of the file is 100, or 64 in the hexadecimal column. Column 1 is the decimal
    // one.
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(99, 0)), "64");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(100, 1)), "0");
    // Row 0x80 shows a label in place of its hexadecimal value, and loading a file must not
    // overwrite it.
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(0x80, 0)), "SW");
}

TEST(DataFile, SizeLimitsAndUnreadableFiles) {
    temp_dir dir;
    write_file(dir.file("256.bin"), bytesOf(256));
    write_file(dir.file("257.bin"), bytesOf(257));
    write_file(dir.file("empty.bin"), "");
    // The limits are 1 and 256 bytes: an empty file is refused just like one that is a byte too
    // long, and a missing file is logged with size -1.
    const struct {
        std::string path;
        bool loads;
        std::string sizeLine;
    } cases[] = {
        {dir.file("256.bin"), true, "Tamaño fichero: 256 bytes. OK"},
        {dir.file("257.bin"), false, "Tamaño fichero: 257 bytes. KO"},
        {dir.file("empty.bin"), false, "Tamaño fichero: 0 bytes. KO"},
        {dir.file("missing.bin"), false, "Tamaño fichero: -1 bytes. KO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A new window for each case, because the loaded flag would otherwise remain set from the
        // file of 256 bytes.
        DebuggerWindow w("/dev/kyr-none", true);
        choose(w->dataPicker(), c.path);
        EXPECT_EQ(w->dataLoaded(), c.loads);
        EXPECT_TRUE(logHas(w, "Interfaz_Debug: " + c.sizeLine));
        if (c.loads) {
            EXPECT_TRUE(takeMessages().empty());
        } else {
            EXPECT_TRUE(logHas(w, "Interfaz_Debug: Se esperaban como máximo: 256 bytes."));
            EXPECT_EQ(takeMessages(),
                      (std::vector<recorded_message>{
                          badSize, {"Mensaje", "Imposible cargar archivo de datos."}}));
        }
    }
}

TEST(ProgramFile, SizesAndTheListing) {
    temp_dir dir;
    write_file(dir.file("512.bin"), std::string(512, '\0'));
    write_file(dir.file("513.bin"), std::string(513, '\0'));
    write_file(dir.file("three.bin"), std::string("\xF9\x0A\x28", 3));
    // Uses the real assembler to get real code. Each instruction takes two bytes, so the first 12
    // bytes are these six instructions and nothing after them.
    const process_result six =
        run_process({KYRASM_PATH}, "LDI R1, 1\nLDI R2, 2\nADD R1, R2\nSTS $82, R1\nJMP 0\nSTOP\n");
    write_file(dir.file("twelve.bin"), six.out.substr(0, 12));

    DebuggerWindow w("/dev/kyr-none", true);
    choose(w->binPicker(), dir.file("twelve.bin"));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(listingRow(w, 0), "LDI R1, $01");
    EXPECT_EQ(listingRow(w, 5), "STOP");
    // The file ends after row 5, and the rows that the disassembler gave no text for get the
    // filler.
    EXPECT_EQ(listingRow(w, 6), "Desconocido.");
    EXPECT_EQ(listingRow(w, 255), "Desconocido.");
    EXPECT_EQ(w->highlightedRow(), 255);
    EXPECT_TRUE(w->connectButton()->IsEnabled());
    EXPECT_TRUE(w->listingGrid()->IsEnabled());
    EXPECT_EQ(w->statusText()->GetValue(), "Desconectado");

    // An odd length loads, but kyrdis refuses it: the listing stays.
    choose(w->binPicker(), dir.file("three.bin"));
    EXPECT_EQ(takeMessages(),
              (std::vector<recorded_message>{{"Mensaje", "Imposible desensamblar el programa."}}));
    // The image is already that of the new file, padded with zeros after its third byte, while row
    // 0 still comes from the previous one. Loading and listing succeed or fail separately.
    EXPECT_EQ(w->codeImage()[2], 0x28);
    EXPECT_EQ(w->codeImage()[3], 0);
    EXPECT_EQ(listingRow(w, 0), "LDI R1, $01");
    EXPECT_TRUE(w->connectButton()->IsEnabled());

    choose(w->binPicker(), dir.file("512.bin"));
    EXPECT_TRUE(takeMessages().empty());
    // 512 bytes fill all 256 rows, so the last row has an instruction and no filler. A pair of
    // zero bytes reads as this instruction.
    EXPECT_EQ(listingRow(w, 255), "ST (R0), R0");

    // Unlike the odd length, a file that is too long undoes the previous selection: the listing is
    // blanked, the controls are disabled and the picker is emptied.
    choose(w->binPicker(), dir.file("513.bin"));
    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{badSize});
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Se esperaban como máximo: 512 bytes."));
    EXPECT_FALSE(w->connectButton()->IsEnabled());
    EXPECT_FALSE(w->listingGrid()->IsEnabled());
    EXPECT_EQ(listingRow(w, 0), " ");
    EXPECT_TRUE(w->binPicker()->GetPath().empty());
}

// Both pickers end up empty after a failed assembly, so the window cannot be left pointing at a
// program that was not built. The tool's diagnostics are passed on line by line below the heading.
TEST(Assembling, SourceWithErrors) {
    temp_dir dir;
    write_file(dir.file("bad.asm"), "RET 5\nLDI R1, 300\n");
    DebuggerWindow w("/dev/kyr-none");
    choose(w->asmPicker(), dir.file("bad.asm"));
    EXPECT_EQ(takeMessages(),
              (std::vector<recorded_message>{
                  {"Mensaje", "Archivo binario NO generado.\n\n\nLine 1: syntax error.\n"
                              "Line 2 token \"300\": integer is out of range.\n"
                              "fatal error: no binary code was generated\n"}}));
    EXPECT_TRUE(w->asmPicker()->GetPath().empty());
    EXPECT_TRUE(w->binPicker()->GetPath().empty());
    EXPECT_FALSE(w->connectButton()->IsEnabled());
    EXPECT_FALSE(w->listingGrid()->IsEnabled());
    EXPECT_EQ(listingRow(w, 0), " ");
}

TEST(Assembling, CorrectSourceInAnAwkwardPath) {
    temp_dir dir;
    // Spaces, both kinds of quotes, a dollar sign and a percent sign: the path has to reach the
    // assembler literally, with no shell splitting it or expanding $HOME.
    const std::string source = dir.file("mi programa 'ñ' \"$HOME\" 100%.asm");
    write_file(source, "start: LDI R1, 10\nloop: SUBI R1, 1\nBREQ end\nJMP loop\nend: STOP\n%\n");
    DebuggerWindow w("/dev/kyr-none", true);
    std::string listingAtMessage;
    takeMessages();
    choose(w->asmPicker(), source);
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    // A warning does not prevent the binary from being generated; the stray character is reported
    // and the listing is still filled.
    EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\nLine 6 token \"%\": unexpected "
                                "character was ignored.\n");
    EXPECT_EQ(listingRow(w, 0), "LDI R1, $0A");
    EXPECT_EQ(listingRow(w, 4), "STOP");
    // The listing goes on after STOP with the instruction that zero bytes give, where the 12-byte
    // file above showed the filler.
    EXPECT_EQ(listingRow(w, 5), "ST (R0), R0");
    EXPECT_EQ(utf8(w->asmPicker()->GetPath()), source);
    std::string problem;
    // Asking for the work files again has to give the same image path that the window put into its
    // picker.
    EXPECT_EQ(utf8(w->binPicker()->GetPath()), prepareWorkFiles(problem)->image);
    EXPECT_EQ(w->codeImage()[0], 0xF9);
    EXPECT_TRUE(w->connectButton()->IsEnabled());
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Se lanzo el evento Changed."));
}

TEST(Assembling, ListingIsFilledBeforeTheResultIsShown) {
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    DebuggerWindow w("/dev/kyr-none");
    std::string rowZeroAtMessage;
    DialogPresenter probe;
    // Reads the grid from inside the message callback. This is the one moment that shows the
    // order: if the listing were filled afterwards, row 0 would not hold the instruction yet.
    probe.message = [&](const wxString &, const wxString &) {
        rowZeroAtMessage = listingRow(w, 0);
    };
    setDialogPresenter(probe);
    choose(w->asmPicker(), dir.file("ok.asm"));
    // Puts the usual recorder back before the probe's captured locals go out of scope; a later
    // message would otherwise use dangling references.
    installMessageRecorder();
    EXPECT_EQ(rowZeroAtMessage, "RET");
}

TEST(Assembling, PlantedWorkDirectoryIsLeftAloneAndAFreshOneUsed) {
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    // The link planted under the expected directory name leads here, to a file named like a work
    // file. If the link were followed, assembling would overwrite it.
    const std::string victim = dir.file("victim");
    mkdir(victim.c_str(), 0700);
    write_file(victim + "/KYRASM_temporal.bin", "precious");
    // Copied into a string, since the pointer from getenv may stop being valid once setenv changes
    // the variable.
    const std::string saved = std::getenv("TMPDIR");
    setenv("TMPDIR", dir.path().c_str(), 1);
    // The name is built from the user id, as the program builds it, so that the link stands
    // exactly where the work directory would go.
    const std::string planted = dir.file("kyr-" + std::to_string(getuid()));
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    {
        DebuggerWindow w("/dev/kyr-none");
        choose(w->asmPicker(), dir.file("ok.asm"));
        const auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Archivo binario GENERADO.\n\n\n");
        const std::string image = utf8(w->binPicker()->GetPath());
        // The replacement directory keeps the refused name and adds a dash and a suffix. The path
        // is printed on failure because the suffix is not known beforehand.
        EXPECT_EQ(image.rfind(planted + "-", 0), 0u) << image;
        // Cuts the image path at its last slash to get the directory, which the log line must name
        // together with the reason for the refusal.
        const std::string fresh = image.substr(0, image.rfind('/'));
        EXPECT_TRUE(logHas(w, "Interfaz_Debug: Directorio de trabajo rechazado (" + planted +
                                  " es un enlace simbólico); se usa " + fresh));
        EXPECT_EQ(listingRow(w, 0), "RET");
    }
    setenv("TMPDIR", saved.c_str(), 1);
    EXPECT_EQ(read_file(victim + "/KYRASM_temporal.bin"), "precious");
}

TEST(Assembling, MissingToolsSayWhy) {
    temp_dir dir;
    write_file(dir.file("ok.asm"), "RET\n");
    // The length is given explicitly because the second byte is zero and would end the string if
    // it were taken as a C literal.
    write_file(dir.file("ok.bin"), std::string("\x28\x00", 2));
    const std::string path = std::getenv("PATH");
    // The search path becomes a directory holding just the two input files, so neither tool can be
    // found. It is restored below, as it applies to the whole process and other tests run the
    // tools.
    setenv("PATH", dir.path().c_str(), 1);
    DebuggerWindow w("/dev/kyr-none");
    std::vector<recorded_message> shown;
    bool busyAtMessage = false;
    DialogPresenter probe;
    probe.message = [&](const wxString &text, const wxString &caption) {
        // Stays true once a message has appeared under the busy cursor, so a single check at the
        // end covers both messages.
        busyAtMessage = busyAtMessage || wxIsBusy();
        shown.push_back({utf8(caption), utf8(text)});
    };
    setDialogPresenter(probe);
    choose(w->asmPicker(), dir.file("ok.asm"));
    choose(w->binPicker(), dir.file("ok.bin"));
    installMessageRecorder();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(
        shown,
        (std::vector<recorded_message>{
            {"Mensaje", "Archivo binario NO generado.\n\n\nNo se encuentra el programa kyrasm en "
                        "la ruta de búsqueda (PATH).\n"},
            {"Mensaje", "Imposible desensamblar el programa.\n\n\nNo se encuentra el programa "
                        "kyrdis en la ruta de búsqueda (PATH)."}}));
    EXPECT_FALSE(busyAtMessage);
    // The program was loaded even though it could not be disassembled, so connecting stays
    // possible.
    EXPECT_TRUE(w->connectButton()->IsEnabled());
}

TEST(Assembling, CharactersOutsideAsciiKeepTheDiagnostics) {
    temp_dir dir;
    write_file(dir.file("ano.asm"), "año: RET\nLDI R1, 300\n");
    DebuggerWindow w("/dev/kyr-none");
    choose(w->asmPicker(), dir.file("ano.asm"));
    const std::string unknown = "\xEF\xBF\xBD"; // U+FFFD for each byte of the ñ
    EXPECT_EQ(
        takeMessages(),
        (std::vector<recorded_message>{
            {"Mensaje", "Archivo binario NO generado.\n\n\nLine 1 token \"" + unknown +
                            "\": unexpected character was ignored.\nLine 1 token \"" + unknown +
                            "\": unexpected character was ignored.\nLine 1: syntax "
                            "error.\nLine 2 token \"300\": integer is out of range.\n"
                            "fatal error: no binary code was generated\n"}}));
}

// Only regular files are opened: anything else gets the can't-open message of its picker at once.
TEST(Pickers, FifosAndDevicesAreNotOpened) {
    temp_dir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // As data, a FIFO gets the same two messages as a file of the wrong size.
    const std::vector<recorded_message> badData = {
        badSize, {"Mensaje", "Imposible cargar archivo de datos."}};
    const auto cantAssemble = [](const std::string &path) {
        return std::vector<recorded_message>{
            {"Mensaje",
             "Archivo binario NO generado.\n\n\nCan't open source file '" + path + "'\n"}};
    };
    // One window serves all the cases, so each one also shows that the refusal before it left the
    // pickers usable.
    DebuggerWindow w("/dev/kyr-none");
    const struct {
        const char *name;
        wxFilePickerCtrl *picker;
        std::string path;
        std::vector<recorded_message> messages;
    } cases[] = {
        {"FIFO as data", w->dataPicker(), fifo, badData},
        {"FIFO as program", w->binPicker(), fifo, {badSize}},
        {"FIFO as source", w->asmPicker(), fifo, cantAssemble(fifo)},
        {"endless device as source", w->asmPicker(), "/dev/zero", cantAssemble("/dev/zero")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a FIFO with no writer for reading blocks, and /dev/zero never ends. The time
        // limit turns a slow refusal into a failure.
        const auto start = std::chrono::steady_clock::now();
        choose(c.picker, c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

TEST(Listing, LongLinesAndMarks) {
    temp_dir dir;
    // The two long lines sit on either side of the limit: 198 characters are shown, 199 are not.
    // The short line after them checks that reading stops there and does not just skip the long
    // one.
    write_file(dir.file("listing.asm"), "RET\nSTOP\n" + std::string(198, 'x') + "\n" +
                                            std::string(199, 'y') + "\nnot shown\n");
    DebuggerWindow w("/dev/kyr-none", true);
    // Fills the grid straight from a text file, without the disassembler, so the length of the
    // lines can be chosen freely.
    w.window().fillListing(wxString::FromUTF8(dir.file("listing.asm")));
    EXPECT_EQ(listingRow(w, 1), "STOP");
    EXPECT_EQ(listingRow(w, 2), std::string(198, 'x'));
    EXPECT_EQ(listingRow(w, 3), "Desconocido."); // a longer line ends the listing
    EXPECT_TRUE(logHas(w, "Interfaz_Debug: Desensamblado :" + dir.file("listing.asm")));

    const wxColour orange(255, 197, 0), white(255, 255, 255);
    // Two marks in a row show that the earlier one is removed: row 7 goes back to white while row
    // 9 turns orange and takes the cursor.
    w.window().markCurrentRow(7);
    w.window().markCurrentRow(9);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(7, 0), white);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(9, 0), orange);
    EXPECT_EQ(w->listingGrid()->GetGridCursorRow(), 9);
    // With 255 the mark leaves row 9 and the cursor goes to the top instead of to that row. A new
    // window reports the same value before anything has run.
    w.window().markCurrentRow(255);
    EXPECT_EQ(w->listingGrid()->GetCellBackgroundColour(9, 0), white);
    EXPECT_EQ(w->listingGrid()->GetGridCursorRow(), 0);
    EXPECT_EQ(w->highlightedRow(), 255);
}

TEST(DataGrid, EditsAcceptedAndRefused) {
    DebuggerWindow w("/dev/kyr-none", true);
    EXPECT_FALSE(w->dataLoaded());
    // A hexadecimal edit updates three places: the memory, the cell itself, rewritten in capitals,
    // and the decimal cell, where 0xAB is 10 × 16 + 11 = 171.
    editCell(w, 5, 0, "ab");
    EXPECT_EQ(w->dataImage()[5], 0xAB);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(5, 0)), "AB");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(5, 1)), "171");
    EXPECT_TRUE(w->dataLoaded());

    editCell(w, 5, 0, "g");
    EXPECT_EQ(w->dataImage()[5], 0xAB);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(5, 0)), "AB");
    // The newest log line is at the front. The refused text has been replaced by the value from
    // memory.
    EXPECT_EQ(utf8(w->logLines().front()),
              "Interfaz_Debug: Dato no válido, deben ser dos carácteres hexadecimales.");

    // Refused in a row whose byte is $FF: unsigned in the decimal cell.
    editCell(w, 5, 0, "ff");
    // One digit is refused even though it is valid hexadecimal: the cell takes exactly two.
    editCell(w, 5, 0, "f");
    EXPECT_EQ(w->dataImage()[5], 0xFF);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(5, 0)), "FF");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(5, 1)), "255");

    // The decimal cell accepts a leading space and keeps the text as typed, while the hexadecimal
    // one is rewritten from the value: 12 is 0C.
    editCell(w, 6, 1, " 12");
    EXPECT_EQ(w->dataImage()[6], 12);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(6, 0)), "0C");
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(6, 1)), " 12");

    const std::size_t lines = w->logLines().size();
    // 256 is one more than a byte holds. The refusal rewrites the cell from memory, so the space
    // typed earlier disappears as well.
    editCell(w, 6, 1, "256");
    EXPECT_EQ(w->dataImage()[6], 12);
    EXPECT_EQ(utf8(w->dataGrid()->GetCellValue(6, 1)), "12");
    EXPECT_EQ(w->logLines().size(), lines + 1); // only "Modificando grid de datos."
    EXPECT_TRUE(takeMessages().empty());
}

TEST(DataGrid, OneTransferPerAcceptedEditWhileConnected) {
    FakeBoard board;
    DebuggerWindow w(board.device());
    // An edit made before connecting; its value is not part of the transfer checked below, since
    // the record is cleared after the connection.
    editCell(w, 1, 0, "11");
    w->click(w->connectButton());
    board.clearReceived();
    editCell(w, 2, 1, "34");
    const bytes sent = board.received();
    // An edit sends the whole memory, not one cell: the command byte 2 and 256 bytes of data.
    // Address 2 is therefore at index 1 + 2.
    ASSERT_EQ(sent.size(), 257u);
    EXPECT_EQ(sent[0], 2);
    EXPECT_EQ(sent[1 + 2], 34);
    board.clearReceived();
    // A refused edit must not reach the board at all.
    editCell(w, 2, 1, "x");
    EXPECT_TRUE(board.received().empty());
}

TEST(SavingData, TheCompletedNameIsAskedAboutAndOnlyFilesAreWritten) {
    temp_dir dir;
    DebuggerWindow w("/dev/kyr-none");
    // A recognisable first byte tells a saved memory from the "keep" already in the file.
    w->session().editData(0, 0x77);
    write_file(dir.file("mem.bin"), "keep");
    const std::string fifo = dir.file("pipe.bin");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const recorded_message dialog = {"save dialog",
                                     "Guardar Memoria de Datos Archivos BIN (*.bin)|*.bin"};
    const recorded_message question = {"Importante", "El fichero " + dir.file("mem.bin") +
                                                         " ya existe.\n¿Desea reemplazarlo?"};
    const recorded_message cannotSave = {
        "Error.", "Error guardando el fichero, compruebe que tiene permisos de escritura."};
    // The cases run in order on the same directory and window, and each expects the file as the
    // earlier ones left it. The refusal has to come first, while "keep" is still there. When the
    // full name is typed, the program adds no question of its own to the one the dialog asks.
    const struct {
        const char *name;
        std::string typed;
        bool answer;
        std::vector<recorded_message> messages;
        std::string memBin;
    } cases[] = {
        {"completed name exists, kept", dir.file("mem"), false, {dialog, question}, "keep"},
        {"completed name exists, replaced",
         dir.file("mem"),
         true,
         {dialog, question},
         std::string(1, '\x77') + std::string(255, '\0')},
        {"name typed in full: the dialog asked",
         dir.file("mem.bin"),
         false,
         {dialog},
         std::string(1, '\x77') + std::string(255, '\0')},
        {"FIFO", fifo, true, {dialog, cannotSave}, std::string(1, '\x77') + std::string(255, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the path the save dialog will return and the reply to the question about replacing.
        // Both are needed before the click, because the dialogs are answered while it is being
        // handled.
        nextSavePath() = wxString::FromUTF8(c.typed);
        nextAnswer() = c.answer;
        w->click(w->saveDataButton());
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(read_file(dir.file("mem.bin")), c.memBin);
    }
}

TEST(SavingData, NamesContentAndFailures) {
    temp_dir dir;
    DebuggerWindow w("/dev/kyr-none");
    nextSavePath() = wxString::FromUTF8(dir.file("mem"));
    w->click(w->saveDataButton());
    // The extension is added to the typed name, and a window with no data loaded saves 256 zeros.
    EXPECT_EQ(read_file(dir.file("mem.bin")), std::string(256, '\0'));
    EXPECT_EQ(takeMessages(),
              (std::vector<recorded_message>{
                  {"save dialog", "Guardar Memoria de Datos Archivos BIN (*.bin)|*.bin"}}));

    w->session().editData(0x80, 0x5A);
    // The check for the extension is case-sensitive: .BIN does not count, so the file becomes
    // mem.BIN.bin.
    nextSavePath() = wxString::FromUTF8(dir.file("mem.BIN"));
    w->click(w->saveDataButton());
    EXPECT_EQ(read_file(dir.file("mem.BIN.bin"))[0x80], 0x5A);
    takeMessages();

    // Missing directories are not created; the save fails with the same message as any other file
    // that cannot be written.
    nextSavePath() = wxString::FromUTF8(dir.file("no/such/dir/mem.bin"));
    w->click(w->saveDataButton());
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], (recorded_message{
                               "Error.", "Error guardando el fichero, compruebe que tiene permisos "
                                         "de escritura."}));

    // No path stands for a cancelled dialog: the dialog is recorded, and neither an error nor a
    // question follows.
    nextSavePath().reset();
    w->click(w->saveDataButton());
    EXPECT_EQ(takeMessages().size(), 1u); // the dialog only
}

} // namespace
