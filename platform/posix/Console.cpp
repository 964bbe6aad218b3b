#include "platform/Platform.h"

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int readOneByte()
{
    unsigned char byte = 0;
    ssize_t n;
    do {
        n = read(STDIN_FILENO, &byte, 1);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? byte : -1;
}

}  // namespace

int readConsoleKey()
{
    termios saved;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) return readOneByte();

    // Byte at a time, no echo, and Ctrl-C arrives as a key rather than a signal
    // so the terminal is always put back.
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return readOneByte();
    int key = readOneByte();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return key;
}

}  // namespace platform
