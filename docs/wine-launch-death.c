/* Preloaded into Wine's loader, puts the C heap where the kernel puts it now
   and then by chance: across 0x7ffe0000, the fixed address of Windows'
   KUSER_SHARED_DATA. The program break is moved from wherever the kernel
   started it to just past that page, which it can be only when the heap
   starts below it: run under `setarch -R` (no address randomisation, the
   heap then starts right after wine64's image at 0x7d000000).

       gcc -O2 -shared -fPIC -o heap_at_usd.so docs/wine-launch-death.c
       setarch -R env LD_PRELOAD=$PWD/heap_at_usd.so wine cmd /c exit

   With WINE_LAUNCH_DEATH_MATCH set, only a process one of whose arguments
   holds that text has its heap moved: one chosen test among many. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int command_line_holds(const char *text)
{
    static char line[65536];
    ssize_t size = 0, got;
    int fd = open("/proc/self/cmdline", O_RDONLY);

    if (fd < 0) return 0;
    while (size < (ssize_t)sizeof(line) - 1 &&
           (got = read(fd, line + size, sizeof(line) - 1 - size)) > 0)
        size += got;
    close(fd);
    line[size] = 0;
    for (char *arg = line; arg < line + size; arg += strlen(arg) + 1)
        if (strstr(arg, text)) return 1;
    return 0;
}

__attribute__((constructor)) static void heap_across_shared_user_data(void)
{
    const uintptr_t past_shared_user_data = 0x7ffe1000;
    const char *match = getenv("WINE_LAUNCH_DEATH_MATCH");
    uintptr_t now = (uintptr_t)sbrk(0);

    if (match && !command_line_holds(match)) return;
    /* Only a heap that starts within reach below the page: the break of a
       program loaded elsewhere (a PIE shell at 0x55...) is left alone. */
    if (now < past_shared_user_data && past_shared_user_data - now < ((uintptr_t)1 << 30))
        sbrk(past_shared_user_data - now);
}
