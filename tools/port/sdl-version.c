/* Prints the version of the SDL 2 the loader finds for the game, as
 * MAJOR.MINOR.PATCH: the launch script asks it so that a firmware's SDL 2
 * too old to show the game is passed over. The library's own answer, not
 * its file's name: firmwares rename and rebuild it. Exits 1 when none is
 * found. */
#include <dlfcn.h>
#include <stdio.h>

struct sdl_version {
    unsigned char major, minor, patch;
};

typedef void (*get_version_fn)(struct sdl_version*);

int main(void)
{
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sdl) {
        fprintf(stderr, "sdl-version: %s\n", dlerror());
        return 1;
    }
    get_version_fn get_version;
    *(void**)&get_version = dlsym(sdl, "SDL_GetVersion");
    if (!get_version) {
        fprintf(stderr, "sdl-version: libSDL2-2.0.so.0 has no SDL_GetVersion\n");
        return 1;
    }
    struct sdl_version v = {0, 0, 0};
    get_version(&v);
    printf("%u.%u.%u\n", v.major, v.minor, v.patch);
    return 0;
}
