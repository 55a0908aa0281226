/* The least a durable packer must do: read the inputs, write the whole image into an unnamed
 * file in the output folder with room reserved first, flush it to the device and put it in
 * place with one rename. No checks, no messages: the floor that create is measured against.
 *
 * floor_create OUTPUT FILE... */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kCapacity = 131072, kDataStart = 320 };

static unsigned char file[4 + kCapacity];

static void store32le(unsigned char* at, uint32_t value)
{
    at[0] = (unsigned char)value;
    at[1] = (unsigned char)(value >> 8);
    at[2] = (unsigned char)(value >> 16);
    at[3] = (unsigned char)(value >> 24);
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 17)
        return 2;
    unsigned char* image = file + 4;
    memset(image, 0x20, kCapacity);
    uint32_t pos = kDataStart;
    for (int i = 2; i < argc; ++i) {
        const int in = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return 3;
        const ssize_t got = read(in, image + pos, kCapacity - pos);
        close(in);
        if (got < 0)
            return 3;
        unsigned char* entry = image + 20 + 20 * (i - 2);
        store32le(entry, pos);
        store32le(entry + 4, (uint32_t)got);
        const char* slash = strrchr(argv[i], '/');
        const char* name = slash ? slash + 1 : argv[i];
        memcpy(entry + 8, name, strnlen(name, 11) + 1);
        pos += (uint32_t)got;
    }
    store32le(image, (uint32_t)(argc - 2));
    store32le(image + 4, pos);
    file[0] = (unsigned char)(pos >> 24);
    file[1] = (unsigned char)(pos >> 16);
    file[2] = (unsigned char)(pos >> 8);
    file[3] = (unsigned char)pos;

    char folder[4096];
    const char* slash = strrchr(argv[1], '/');
    snprintf(folder, sizeof folder, "%.*s", slash ? (int)(slash - argv[1]) : 1,
             slash ? argv[1] : ".");
    const int out = open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const size_t size = 4 + pos;
    if (out < 0 || fallocate(out, 0, 0, (off_t)size) != 0 ||
        write(out, file, size) != (ssize_t)size || fsync(out) != 0)
        return 3;
    char link[64], temporary[4200];
    snprintf(link, sizeof link, "/proc/self/fd/%d", out);
    snprintf(temporary, sizeof temporary, "%s/.floor-%d.tmp", folder, (int)getpid());
    if (linkat(AT_FDCWD, link, AT_FDCWD, temporary, AT_SYMLINK_FOLLOW) != 0 ||
        rename(temporary, argv[1]) != 0)
        return 3;
    return close(out) != 0 ? 3 : 0;
}
