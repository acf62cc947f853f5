// The source editor as a student types: from a key that makes or mends a fault in a
// 256-instruction source to its mark (the squiggle and the message) on the screen's side, for
// 100 keys. Prints the median and the slowest (goal: at most 100 ms each, the wait before the
// check included). Needs a display (bench/run starts it under xvfb-run).
#include "debugger/views/source_editor.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

class BenchApp : public wxApp {
  public:
    bool OnInit() override { return true; }
};

std::string program() {
    std::string text = ".EQU LIMITE = 200\ninicio: LDI R1, LIMITE\n";
    for (int i = 1; i < 254; ++i) {
        text += "bucle" + std::to_string(i) + ": ADDI R" + std::to_string(i % 8) + ", $" +
                (i % 2 ? "2A" : "05") + " ; paso " + std::to_string(i) + "\n";
    }
    return text + "JMP inicio\nSTOP\n";
}

} // namespace

int main(int argc, char **argv) {
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "editor_bench: no display (bench/run starts it under xvfb-run)\n");
        return 1;
    }
    std::vector<double> times;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        auto *frame =
            new wxFrame(nullptr, wxID_ANY, "editor_bench", wxDefaultPosition, wxSize(900, 600));
        auto *editor = new SourceEditor(
            frame, wxColour(255, 197, 0), [](int) { return false; }, [](int) {});
        frame->Show();
        editor->showSource(program(), SourceMap());
        const int row = 120; // "bucle119: ADDI R7, $2A ..."
        for (int key = 0; key < 100; ++key) {
            // A letter after the mnemonic makes a fault; taking it away mends it.
            const bool faulty = key % 2 == 0;
            const int at =
                editor->PositionFromLine(row) + editor->lineText(row).Find("ADDI") + 4 + !faulty;
            const auto start = std::chrono::steady_clock::now();
            if (faulty) {
                editor->InsertText(at, "x");
            } else {
                editor->DeleteRange(at - 1, 1);
            }
            while (editor->hasError(row) != faulty) {
                wxTheApp->ProcessPendingEvents();
                wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
                    std::fprintf(stderr, "editor_bench: no mark after 5 s\n");
                    return 1;
                }
            }
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        frame->Destroy();
    }
    std::sort(times.begin(), times.end());
    std::printf("editor, key to error mark, 256 instructions: median %.1f ms, slowest %.1f ms "
                "(goal: at most 100 ms)\n",
                times[times.size() / 2], times.back());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
