/* Asks ntdll for the system-wide handle table (SystemExtendedHandleInformation)
   COUNT times, or for ever without a COUNT. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

/* Keeps one buffer across all queries, enlarging it when the table outgrows it, and ends at the
   first other failure status. */
typedef LONG (WINAPI *QuerySystemInformation)(ULONG, PVOID, ULONG, PULONG);

int main(int argc, char **argv)
{
    /* A negative COUNT also runs without end. */
    long count = argc > 1 ? atol(argv[1]) : -1;
    QuerySystemInformation query = (QuerySystemInformation)(void *)GetProcAddress(
        GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
    ULONG size = 1 << 16, needed;
    void *buffer = malloc(size);
    LONG status;

    for (long i = 0; count < 0 || i < count; i++)
    {
        /* Handles may be opened between calls, so 4096 spare bytes are added: needed 100000 gives
           size 104096. */
        while ((status = query(64 /* SystemExtendedHandleInformation */, buffer, size, &needed))
               == (LONG)0xC0000004 /* STATUS_INFO_LENGTH_MISMATCH */)
            buffer = realloc(buffer, size = needed + 4096);
        if (status < 0) { printf("status %08lx\n", (unsigned long)status); return 1; }
    }
    /* The table starts with its pointer-sized entry count. */
    printf("%lu handles\n", (unsigned long)*(ULONG_PTR *)buffer);
    return 0;
}
