/*
 * Plain ioctl calls on an open port; a speed change reads the current settings first, so the rest
 * of the frame format stays.
 */
#include "LineControl.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace LineControl {

bool SetBaudLikeZefconf(int fd, int baud) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    // BOTHER in both speed fields makes the kernel take c_ispeed and c_ospeed as plain numbers.
    t.c_cflag = (t.c_cflag & ~(CBAUD | (CBAUD << IBSHIFT))) | BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = t.c_ospeed = unsigned(baud);
    return ioctl(fd, TCSETS2, &t) == 0;
}

bool SetExclusive(int fd) { return ioctl(fd, TIOCEXCL) == 0; }

int Exclusive(int fd) {
    int flag = 0;
    return ioctl(fd, TIOCGEXCL, &flag) == 0 ? (flag != 0) : -1;
}

}  // namespace LineControl
