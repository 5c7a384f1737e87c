// Line settings the way zefconf makes them (termios2 with BOTHER, any baud rate), and the exclusive-use
// flag it sets on the port. <asm/termbits.h> clashes with <termios.h>, so they live in a file of their own.
#pragma once

namespace LineControl {

bool SetBaudLikeZefconf(int fd, int baud);
bool SetExclusive(int fd);
// 1 set, 0 clear, -1 unknown.
int Exclusive(int fd);

}  // namespace LineControl
