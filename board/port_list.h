// The serial ports this machine has, as a user would pick one: the names to open, in the order
// the system numbers them. Nothing here opens a port; a port listed may still be held elsewhere.
#pragma once

#include <string>
#include <vector>

// Linux: the USB adapters (ttyUSB*), the modem-class boards (ttyACM*) and the built-in ports
// (ttyS*) with a device behind them; Windows: the COM ports the registry's SERIALCOMM list holds.
std::vector<std::string> port_list();

#ifdef _WIN32
// The port names held as the values of HKEY_LOCAL_MACHINE (`local_machine`) or HKEY_CURRENT_USER
// `key`; nothing when the key is not there.
std::vector<std::string> port_list_in_registry(bool local_machine, const std::wstring &key);
#else
// The ports of the device folder `dev` ("/dev") as the kernel's folder `sys` ("/sys") describes
// them. A ttyS* name is a port only when its tty entry has a device that the serial core knows
// (a type other than 0): the system makes a ttyS node for every line it could have.
std::vector<std::string> port_list_under(const std::string &dev, const std::string &sys);
#endif

// Sorts "COM2" before "COM10" and "ttyUSB2" before "ttyUSB10": the number after the name counts.
bool port_name_before(const std::string &a, const std::string &b);
