/*
 * Holds the usage text and turns the argument list into a sim_options, walking it once from left
 * to right. The first bad argument ends the walk with an empty result and one line in `error`.
 * Numbers pass through read_value, which relies on the panel's parse_number, so $hex and 0x forms
 * work on the command line too. Help and version only set flags; acting on them is left to the
 * caller.
 */
#include "sim/options.h"

#include "sim/panel.h"

#include <cstring>

const char *const usage_text =
    "Uso: kyrsim [opciones]\n"
    "La placa KYR hecha programa. Abre un pseudoterminal, escribe\n"
    "  kyrsim: board on DISPOSITIVO\n"
    "y responde al protocolo de la placa en DISPOSITIVO hasta que se interrumpe\n"
    "(Ctrl-C) o recibe \"quit\".\n"
    "\n"
    "  --link RUTA        crea además RUTA, un enlace simbólico al dispositivo, que\n"
    "                     se borra al salir\n"
    "  --hz N             frecuencia del reloj libre (1000 si falta; 0 = lo más\n"
    "                     rápido posible)\n"
    "  --sw N, --btn N    valor inicial de los interruptores ($80) y de los\n"
    "                     pulsadores ($81), de 0 a 255\n"
    "  --line-rate BAUD   envía los bytes al ritmo de una línea real de BAUD bit/s\n"
    "                     (0 si falta: sin esperas)\n"
    "  --trace            una línea por orden recibida, en la salida de errores\n"
    "  -h, --help         este texto\n"
    "  --version          la versión\n"
    "\n"
    "Panel, una orden por línea en la entrada estándar: sw N, btn N, state, quit.\n";

namespace {

// Writes `value` only on success, so a rejected number leaves the default in place. The limit
// itself is accepted: with `largest` 255, "255" and "$FF" pass, while "256" and "-1" are refused.
bool read_value(const char *name, const char *text, unsigned largest, unsigned &value,
                std::string &error) {
    const std::optional<unsigned> parsed = parse_number(text);
    if (!parsed || *parsed > largest) {
        error = std::string("kyrsim: ") + name + " needs a number from 0 to " +
                std::to_string(largest) + ", not '" + text + "'";
        return false;
    }
    value = *parsed;
    return true;
}

} // namespace

// When an option is repeated the last one wins: `--sw 1 --sw 2` leaves 2.
std::optional<sim_options> parse_options(int argc, const char *const *argv, std::string &error) {
    sim_options options;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // The walk goes on after --help, so `--help --bogus` still fails on the unknown option.
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
            continue;
        }
        if (std::strcmp(arg, "--trace") == 0) {
            options.trace = true;
            continue;
        }
        // The name is judged before a value is looked for, so an unknown option in last place is
        // reported as unknown and not as lacking a value.
        const bool takes_value = std::strcmp(arg, "--link") == 0 || std::strcmp(arg, "--hz") == 0 ||
                                 std::strcmp(arg, "--sw") == 0 || std::strcmp(arg, "--btn") == 0 ||
                                 std::strcmp(arg, "--line-rate") == 0;
        if (!takes_value) {
            error = std::string("kyrsim: unknown option '") + arg + "' (try --help)";
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = std::string("kyrsim: ") + arg + " needs a value";
            return std::nullopt;
        }
        // Takes the next argument whatever it looks like: `--link --trace` makes "--trace" the
        // path and leaves tracing off. Advancing `i` keeps the loop from reading the value as an
        // option.
        const char *value = argv[++i];
        unsigned number = 0;
        if (std::strcmp(arg, "--link") == 0) {
            if (*value == '\0') {
                error = "kyrsim: --link needs a path";
                return std::nullopt;
            }
            options.link = value;
        } else if (std::strcmp(arg, "--hz") == 0) {
            if (!read_value(arg, value, 100000000, options.hz, error)) {
                return std::nullopt;
            }
        } else if (std::strcmp(arg, "--line-rate") == 0) {
            if (!read_value(arg, value, 10000000, options.line_rate, error)) {
                return std::nullopt;
            }
        } else {
            // Only --sw and --btn get here. read_value needs an unsigned to write to and the
            // fields are single bytes, hence the detour through `number`; the limit of 255 keeps
            // the cast from losing bits.
            if (!read_value(arg, value, 255, number, error)) {
                return std::nullopt;
            }
            (std::strcmp(arg, "--sw") == 0 ? options.switches : options.buttons) =
                static_cast<std::uint8_t>(number);
        }
    }
    return options;
}
