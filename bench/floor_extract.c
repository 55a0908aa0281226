/* The least a durable extractor must do: read the image, then for each entry write its bytes
 * into an unnamed file in the folder, flush it to the device and give it its name. No checks
 * of the image or the names: the floor that extract is measured against.
 *
 * floor_extract IMAGE FOLDER */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { kCapacity = 131072 };

static unsigned char file[4 + kCapacity];

static uint32_t load32le(const unsigned char* at)
{
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0 || read(in, file, sizeof file) < 4 + 320)
        return 3;
    close(in);
    const int folder = open(argv[2], O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 3;
    const unsigned char* image = file + 4;
    const uint32_t count = load32le(image);
    for (uint32_t i = 0; i < count && i < 15; ++i) {
        const unsigned char* entry = image + 20 + 20 * i;
        char name[13] = {0};
        memcpy(name, entry + 8, 12);
        const uint32_t offset = load32le(entry), length = load32le(entry + 4);
        const int out = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (out < 0 || write(out, image + offset, length) != (ssize_t)length || fsync(out) != 0)
            return 3;
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", out);
        if (linkat(AT_FDCWD, link, folder, name, AT_SYMLINK_FOLLOW) != 0 || close(out) != 0)
            return 3;
    }
    return 0;
}
