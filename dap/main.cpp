// kyrdap: a Debug Adapter Protocol server on standard input and output, so that the student's
// own editor debugs KYR programs: on the built-in board, on kyrsim or on a board on a serial
// port, with breakpoints, steps over and out, and steps back.
#include "console/console_text.h"
#include "console/tool_about.h"
#include "console/tool_start.h"
#include "dap/adapter.h"
#include "dap/binary_streams.h"
#include "dap/frames.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

namespace {

constexpr int usage_error = 64;

const char *const usage =
    "Uso: kyrdap [--help] [--version]\n"
    "Un servidor del Debug Adapter Protocol, para depurar programas de KYR desde un\n"
    "editor. Habla el protocolo por la entrada y la salida estándar; el editor lo\n"
    "arranca y le pide que ejecute (launch) con estos atributos:\n"
    "\n"
    "  program      un fuente de KYR (nombre terminado en .asm, ensamblado aquí con\n"
    "               las reglas de kyrasm, sus mensajes en la consola de depuración)\n"
    "               o una imagen de programa\n"
    "  port         sim (la placa interna, si falta), un dispositivo o un nombre COM\n"
    "  data         una imagen de la memoria de datos (opcional)\n"
    "  sw, btn      los interruptores y los pulsadores de la placa interna (0-255)\n"
    "  stopOnEntry  se detiene en el primer FETCH (true si falta)\n"
    "\n"
    "  --help       este texto\n"
    "  --version    la versión\n"
    "\n"
    "Al cerrarse la entrada estándar termina y deja libre el puerto.\n";

// What reaches the adapter's thread: a frame read, the end of the input, or a task the
// session posted from its run's thread.
using Item = std::variant<Frame, std::function<void()>>;

class Inbox {
  public:
    void put(Item item) {
        {
            const std::lock_guard<std::mutex> hold(mutex);
            items.push_back(std::move(item));
        }
        arrived.notify_one();
    }
    // The next item, or nothing after `wait`.
    bool take(Item &item, std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> hold(mutex);
        if (!arrived.wait_for(hold, wait, [this] { return !items.empty(); })) {
            return false;
        }
        item = std::move(items.front());
        items.pop_front();
        return true;
    }

  private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Item> items;
};

int serve() {
    std::FILE *const protocol = takeProtocolStreams();
    Inbox inbox;
    const std::thread::id adapterThread = std::this_thread::get_id();
    const auto send = [protocol](const nlohmann::json &message) {
        const std::string frame =
            frameOf(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        std::fwrite(frame.data(), 1, frame.size(), protocol);
        std::fflush(protocol);
    };
    const auto dispatch = [&inbox, adapterThread](std::function<void()> task) {
        if (std::this_thread::get_id() == adapterThread) {
            task();
        } else {
            inbox.put(std::move(task));
        }
    };
    // The reader blocks on standard input; it is left behind when the adapter ends first.
    std::thread([&inbox] {
        for (;;) {
            Frame frame = readFrame(stdin);
            const bool end = frame.kind == Frame::Kind::end;
            inbox.put(std::move(frame));
            if (end) {
                return;
            }
        }
    }).detach();
    {
        Adapter adapter(send, dispatch);
        // A tick every few milliseconds: a pause is seen to within them.
        constexpr std::chrono::milliseconds tick{5};
        auto nextTick = std::chrono::steady_clock::now() + tick;
        while (!adapter.finished()) {
            Item item;
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextTick) {
                adapter.tick();
                nextTick = now + tick;
            }
            if (!inbox.take(item, tick)) {
                continue;
            }
            if (auto *task = std::get_if<std::function<void()>>(&item)) {
                (*task)();
                continue;
            }
            const Frame &frame = std::get<Frame>(item);
            if (frame.kind == Frame::Kind::end) {
                adapter.endOfInput();
                break;
            }
            if (frame.kind == Frame::Kind::malformed) {
                adapter.malformed(frame.error);
                continue;
            }
            const nlohmann::json message = nlohmann::json::parse(frame.body, nullptr, false);
            if (message.is_discarded()) {
                adapter.malformed("el cuerpo no es JSON");
                continue;
            }
            adapter.handle(message);
        }
    } // the port is released here
    std::fflush(protocol);
    // The reader may still wait on standard input: the process ends without it.
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv) {
    start_console_tool();
    use_utf8_console();
    about_request about;
    for (int i = 1; i < argc; ++i) {
        if (!read_about_argument(argv[i], about)) {
            std::fprintf(stderr, "kyrdap: unknown option '%s' (try --help)\n", argv[i]);
            return usage_error;
        }
    }
    int code = 0;
    if (answer_about(about, "kyrdap", usage, code)) {
        return code;
    }
    return serve();
}
