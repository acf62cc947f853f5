// The COM ports offered under "Puerto Serie:" on Windows: the registry's list of the serial
// drivers' ports, read from a key written here and from the system's own.
#include "board/port_list.h"

#include <gtest/gtest.h>

#include <wx/msw/wrapwin.h> // <windows.h> as the toolkit wants it

#include <algorithm>
#include <string>

namespace {

const wchar_t *const testKey = L"Software\\KYR-pruebas\\SERIALCOMM";
const wchar_t *const systemKey = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

void setText(HKEY key, const wchar_t *name, const std::wstring &text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
}

TEST(PortListWindows, TheRegistrysPortsInNumberOrder) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, testKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    setText(key, L"\\Device\\Serial0", L"COM10");
    setText(key, L"\\Device\\Serial1", L"COM2");
    setText(key, L"\\Device\\VCP0", L"COM3");
    setText(key, L"\\Device\\Otro", L"COM2"); // two drivers naming one port: offered once
    const DWORD number = 7;
    RegSetValueExW(key, L"\\Device\\Numero", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number),
                   sizeof number); // not a port's name
    RegCloseKey(key);
    const std::vector<std::string> listed = port_list_in_registry(false, testKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KYR-pruebas");
    EXPECT_EQ(listed, (std::vector<std::string>{"COM2", "COM3", "COM10"}));
    EXPECT_TRUE(port_list_in_registry(false, testKey).empty()) << "a key that is not there";
}

// A port a driver adds to the system's list is offered; gone from the list, it is not.
TEST(PortListWindows, TheSystemsListIsRead) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, systemKey, 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    setText(key, L"\\Device\\KyrPrueba", L"COM42");
    std::vector<std::string> listed = port_list();
    RegDeleteValueW(key, L"\\Device\\KyrPrueba");
    const std::vector<std::string> after = port_list();
    RegCloseKey(key);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "COM42"), listed.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), "COM42"), after.end());
}

} // namespace
