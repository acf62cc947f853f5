/*
 * Duplicates standard output's descriptor for the protocol, then points the original at standard
 * error; when no duplicate can be made, stdout itself is returned.
 */
#include "dap/binary_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

std::FILE *takeProtocolStreams() {
    std::fflush(stdout);
    _setmode(_fileno(stdin), _O_BINARY);
    const int protocol = _dup(_fileno(stdout));
    if (protocol < 0) {
        _setmode(_fileno(stdout), _O_BINARY);
        return stdout;
    }
    _setmode(protocol, _O_BINARY);
    std::FILE *stream = _fdopen(protocol, "wb");
    if (stream == nullptr || _dup2(_fileno(stderr), _fileno(stdout)) < 0) {
        _setmode(_fileno(stdout), _O_BINARY);
        return stream == nullptr ? stdout : stream;
    }
    return stream;
}
#else
#include <unistd.h>

std::FILE *takeProtocolStreams() {
    // Text already buffered must leave before the redirection, or it would come out on standard
    // error.
    std::fflush(stdout);
    const int protocol = dup(STDOUT_FILENO);
    if (protocol < 0) {
        return stdout;
    }
    std::FILE *stream = fdopen(protocol, "w");
    if (stream == nullptr) {
        close(protocol);
        return stdout;
    }
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        // fclose also closes the duplicated descriptor underneath, so no separate close follows.
        std::fclose(stream);
        return stdout;
    }
    return stream;
}
#endif
