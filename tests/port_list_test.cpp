// The serial ports offered under "Puerto Serie:", from a device folder and a kernel folder made
// here: which names are ports, which are the placeholders the system makes for lines it lacks.
#include "board/port_list.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A fake /dev and /sys: each device node a file, each tty entry a folder with a `device` link
// where the kernel has one, and the serial core's `type` where it says one.
struct fake_machine {
    temp_dir root;
    std::string dev = root.file("dev");
    std::string sys = root.file("sys");

    fake_machine() {
        fs::create_directories(dev);
        fs::create_directories(sys + "/class/tty");
        fs::create_directories(sys + "/devices/pnp0/00:05");
    }
    void node(const std::string &name) { write_file(dev + "/" + name, ""); }
    // A tty entry; `type` < 0: no type file.
    void tty(const std::string &name, bool device, int type) {
        const std::string entry = sys + "/class/tty/" + name;
        fs::create_directories(entry);
        if (device) {
            fs::create_directory_symlink(sys + "/devices/pnp0/00:05", entry + "/device");
        }
        if (type >= 0) {
            write_file(entry + "/type", std::to_string(type) + "\n");
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> listed;
        for (const std::string &path : port_list_under(dev, sys)) {
            EXPECT_EQ(path.rfind(dev + "/", 0), 0u) << path;
            listed.push_back(path.substr(dev.size() + 1));
        }
        return listed;
    }
};

TEST(PortList, PortsOfTheDeviceFolder) {
    const struct {
        const char *what;
        std::function<void(fake_machine &)> make;
        std::vector<std::string> listed;
    } cases[] = {
        {"nothing plugged in", [](fake_machine &) {}, {}},
        {"adapters, numbered as numbers, USB first",
         [](fake_machine &m) {
             for (const char *name : {"ttyACM0", "ttyUSB10", "ttyUSB2", "ttyUSB0"}) {
                 m.node(name);
             }
         },
         {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0"}},
        {"a built-in port with hardware behind it",
         [](fake_machine &m) {
             m.node("ttyS0");
             m.tty("ttyS0", true, 4);
         },
         {"ttyS0"}},
        {"the placeholders of lines the machine lacks",
         [](fake_machine &m) {
             m.node("ttyS1");
             m.tty("ttyS1", true, 0); // the serial core reserved it: type unknown
             m.node("ttyS2");
             m.tty("ttyS2", false, 4); // no device behind it
             m.node("ttyS3");          // no tty entry at all
         },
         {}},
        {"a driver that gives no type",
         [](fake_machine &m) {
             m.node("ttyS4");
             m.tty("ttyS4", true, -1);
         },
         {"ttyS4"}},
        {"names that are no serial lines",
         [](fake_machine &m) {
             for (const char *name :
                  {"tty0", "ttyS", "ttyUSB", "ttySX", "null", "ttyAMA0", "pts"}) {
                 m.node(name);
             }
         },
         {}},
    };
    for (const auto &c : cases) {
        fake_machine machine;
        c.make(machine);
        EXPECT_EQ(machine.names(), c.listed) << c.what;
    }
}

TEST(PortList, AFolderThatIsNotThereListsNothing) {
    EXPECT_TRUE(port_list_under("/nonexistent-kyr-dev", "/nonexistent-kyr-sys").empty());
}

TEST(PortList, NumbersCountInTheOrder) {
    EXPECT_TRUE(port_name_before("COM2", "COM10"));
    EXPECT_FALSE(port_name_before("COM10", "COM2"));
    EXPECT_TRUE(port_name_before("COM1", "LPT1"));
    EXPECT_FALSE(port_name_before("COM3", "COM3"));
}

} // namespace
