// Standard input, output and error as the program starts: a descriptor the
// parent left closed would otherwise be the next file opened (book.txt as
// "standard input", or worse, as standard output), so each one missing is
// opened on /dev/null first. A closed input then reads as the end of input
// and a closed output swallows what is printed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "frontend.h"

void open_missing_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // The lowest free descriptor is this one, since those below it are
        // open by now; should it be another, it is moved into place.
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}
