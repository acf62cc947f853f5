/*
 * Reads the command line into run_options and refuses combinations that cannot work together.
 * Arguments are taken from left to right; an option with a value goes to apply(), which hands run
 * settings to apply_setting and stores file names through the file_options table. Rules that
 * involve several options are tested after the loop, so the order in which they were typed does
 * not matter. The same table later tells output_files which names the run will write. In
 * run_options an empty file name means that the option was not given.
 */
#include "kyrrun/run_options.h"

// This text is kept by hand, apart from the tables that drive the parsing, so a change to an
// option has to be made in both places.
const char *const kyrrun_usage =
    "Uso: kyrrun [opciones] PROGRAMA...\n"
    "Ejecuta programas de KYR sin ventana, desde el reset hasta STOP o el límite de\n"
    "ciclos, e informa del estado final.\n"
    "\n"
    "  PROGRAMA           un fuente de KYR (nombre terminado en .asm, ensamblado con\n"
    "                     las reglas de kyrasm; sus mensajes van a la salida de\n"
    "                     errores como los escribe kyrasm) o una imagen de programa\n"
    "                     (cualquier otro nombre: de 2 a 512 bytes, longitud par,\n"
    "                     completada con palabras cero); en ambos casos, un archivo\n"
    "                     normal\n"
    "  --data ARCHIVO     imagen de 256 bytes de la memoria de datos, cargada antes\n"
    "                     de ejecutar (si falta, todo a cero)\n"
    "  --sw N, --btn N    entradas de los interruptores y de los pulsadores (0-255),\n"
    "                     leídas en $80 y $81\n"
    "  --max-cycles N     se detiene tras N ciclos de reloj (1000000 si falta)\n"
    "  --device DISP      ejecuta en una placa o en kyrsim por la línea serie, en\n"
    "                     lugar del modelo interno (las entradas se ponen en la\n"
    "                     placa, no aquí)\n"
    "  --expect NOMBRE=VALOR\n"
    "                     se puede repetir; se comprueba tras la ejecución. NOMBRE:\n"
    "                     R0-R7, PC, SP, SR, AC, IR, MDR, MAR, los indicadores C, Z,\n"
    "                     N, V (0 o 1), o M[DIR] para una celda de la memoria de\n"
    "                     datos (DIR como $hh o en decimal). VALOR: decimal, $hh,\n"
    "                     0xhh o binario 0b\n"
    "  --json             un objeto JSON por programa en la salida estándar (JSON\n"
    "                     Lines)\n"
    "  --trace ARCHIVO    un objeto JSON por instrucción ejecutada en ARCHIVO (JSON\n"
    "                     Lines): n, pc, ir, text (como lo escribe kyrdis), cycles,\n"
    "                     changed (nombre: [antes, después] de los registros, los\n"
    "                     indicadores y M[$hh]) y program cuando hay varios. Con\n"
    "                     ARCHIVO -, la salida estándar; los informes van entonces a\n"
    "                     la salida de errores\n"
    "  --tests ARCHIVO    las pruebas de una práctica (TOML): cada [[case]] se\n"
    "                     ejecuta con cada programa. Claves: title, y los ajustes\n"
    "                     de arriba por sus nombres sw, btn, data (junto al\n"
    "                     archivo), max_cycles, expect = { NOMBRE = VALOR, ... },\n"
    "                     además de data_cells = { DIR = VALOR, ... }; en un caso,\n"
    "                     también name (obligatorio, uno por caso) y points (1 si\n"
    "                     falta). La clave de un caso sustituye a la del archivo, y\n"
    "                     la del archivo a la de la línea de órdenes. Un caso se\n"
    "                     supera cuando su programa se detiene y se cumplen todas\n"
    "                     sus expectativas\n"
    "  --junit ARCHIVO    con --tests: XML de JUnit, un testsuite por programa y un\n"
    "                     testcase por caso\n"
    "  --gradescope ARCHIVO\n"
    "                     con --tests y un solo programa: el results.json de\n"
    "                     Gradescope\n"
    "  --csv ARCHIVO      con --tests: una fila por programa (programa, puntos de\n"
    "                     cada caso, total, estado), en UTF-8 con marca de orden de\n"
    "                     bytes\n"
    "  --vcd ARCHIVO      un solo programa: la ejecución ciclo a ciclo como onda VCD\n"
    "                     (1 us por ciclo): reloj, registros y buses, las 22 señales\n"
    "                     de control, la fase de la unidad de control (0 WAIT,\n"
    "                     1 FETCH, 2 EXECUTE) y el visualizador\n"
    "  -h, --help         este texto\n"
    "  --version          la versión\n"
    "\n"
    "Ninguna salida (la traza, la onda, un informe) puede ser una entrada (un\n"
    "programa, un archivo de datos, el archivo de pruebas), otra salida, ni el\n"
    "archivo que son la salida estándar o la de errores, ni estas una entrada:\n"
    "entonces no se escribe nada (64). Un archivo se sustituye solo cuando está\n"
    "escrito entero.\n"
    "\n"
    "Código de salida: 0 todos los programas se detuvieron y se cumplieron todas las\n"
    "expectativas; 1 falló una expectativa; 2 un programa llegó al límite de ciclos;\n"
    "3 un programa no se pudo leer o ensamblar; 4 no se pudo llegar a la placa;\n"
    "64 error de uso; 74 no se pudo escribir un informe. Con varios programas vale\n"
    "el código más alto.\n";

namespace {

// The options that name a file, beside the run settings' own, and whether the run writes it.
struct file_option {
    const char *name;
    // A pointer to member lets the lookup, the storing and the listing share one table in place of
    // a branch for each option.
    std::string run_options::*to;
    // Decides whether output_files lists the name, and so whether it is compared as an output in
    // output_clash.
    bool written;
};
// The order here is the order in which output_files lists the outputs, which in turn settles which
// clash is reported first.
const file_option file_options[] = {
    {"--device", &run_options::device, false},
    {"--trace", &run_options::trace, true},
    {"--tests", &run_options::tests, false},
    {"--junit", &run_options::junit, true},
    {"--gradescope", &run_options::gradescope, true},
    {"--csv", &run_options::csv, true},
    {"--vcd", &run_options::vcd, true},
};

// Null for a name outside the table. apply() and report_conflict() use the result without a test,
// so they may pass it listed names alone.
const file_option *file_option_named(const std::string &name) {
    for (const file_option &option : file_options) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Also the guard for apply(): a name that passes here is either a run setting or a row of
// file_options, so one of its two lookups succeeds.
bool takes_value(const std::string &arg) {
    return setting_by_option(arg) != nullptr || file_option_named(arg) != nullptr;
}

bool apply(run_options &options, const std::string &name, const std::string &value,
           std::string &error) {
    if (const setting_name *s = setting_by_option(name)) {
        return apply_setting(options, s->which, name, value, error);
    }
    // An empty text is refused because it would look the same as an option not given, and the
    // request would be dropped without a word.
    if (value.empty()) {
        error = name + " needs a name, not an empty text";
        return false;
    }
    options.*file_option_named(name)->to = value;
    return true;
}

// What the report options ask of the rest of the command line; empty when it holds.
std::string report_conflict(const run_options &options) {
    // These names must match rows of file_options exactly, since the lookup's result is
    // dereferenced at once.
    for (const char *report : {"--junit", "--gradescope", "--csv"}) {
        if (!(options.*file_option_named(report)->to).empty() && options.tests.empty()) {
            return std::string(report) + " reports the cases of a test file: give --tests FILE";
        }
    }
    if (!options.trace.empty() && !options.tests.empty()) {
        return "--trace follows one run at a time: not with --tests";
    }
    // No program at all is not this test's concern: the parser has already refused that case
    // before it asks for conflicts.
    if (!options.gradescope.empty() && options.programs.size() > 1) {
        return "--gradescope writes the results of one submission: give one program";
    }
    if (!options.vcd.empty() && (options.programs.size() > 1 || !options.tests.empty())) {
        return "--vcd writes the waveform of one run: give one program, without --tests";
    }
    return "";
}

} // namespace

// Each entry points at the name inside the options it was given, so that object must stay alive
// and unchanged while the list is in use.
std::vector<output_file> output_files(const run_options &options) {
    std::vector<output_file> files;
    for (const file_option &option : file_options) {
        const std::string &name = options.*option.to;
        // A "-" is left out for the trace alone, where it means a stream and not a file. For the
        // other options it is an ordinary file name: "--csv -" is listed as an output called "-".
        if (option.written && !name.empty() && !(option.to == &run_options::trace && name == "-")) {
            files.push_back({option.name, &name});
        }
    }
    return files;
}

// Returns nothing, with the reason in error, at the first argument that cannot be taken. A file
// option given twice keeps its last value, while programs add up in the order given.
std::optional<run_options> parse_run_options(int argc, const char *const *argv,
                                             std::string &error) {
    run_options options;
    bool only_programs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // After "--" everything is a program, even a name such as "-x.asm". An empty argument and
        // a lone "-" also count as programs, and testing for empty first means arg[0] is read from
        // a text that has one.
        if (only_programs || arg.empty() || arg[0] != '-' || arg == "-") {
            options.programs.push_back(arg);
        } else if (arg == "--") {
            only_programs = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (!takes_value(arg)) {
            // Tested before the search for a value, so a misspelt last argument is called unknown
            // and not short of a value.
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else if (i + 1 >= argc) {
            error = arg + " needs a value";
            // The next argument is taken as the value whatever it looks like: "--trace --json"
            // asks for a trace file named "--json" and leaves JSON reports off.
            return std::nullopt;
        } else if (!apply(options, arg, argv[++i], error)) {
            return std::nullopt;
        }
    }
    // Returned before the remaining checks, so that "--help" alone is not answered with "no
    // program to run". The loop has still read the whole line, so an unknown option beside it is
    // an error all the same.
    if (options.help || options.version) {
        return options;
    }
    if (options.programs.empty()) {
        error = "no program to run";
        return std::nullopt;
    }
    // Tested once the programs are known to be there, so a conflict message can speak of one
    // program or several.
    if (const std::string conflict = report_conflict(options); !conflict.empty()) {
        error = conflict;
        return std::nullopt;
    }
    // The protocol has no command for the inputs: a board reads its own switches.
    if (!options.device.empty() && (options.switches || options.buttons)) {
        error = "--sw and --btn cannot travel through the serial link; set the inputs on the "
                "board (kyrsim: --sw N --btn N)";
        return std::nullopt;
    }
    return options;
}
