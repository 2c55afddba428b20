/* Rasterises SVG files with SDL2_image (the same nanosvg renderer the game
 * uses) and writes each one as a PNG, so the contact sheet shows exactly what
 * the player will see.  Checking aid only; not part of the game build.
 *
 *   cc svg_preview.c -o svg_preview $(pkg-config --cflags --libs SDL2_image)
 *   ./svg_preview in.svg out.png [in2.svg out2.png ...]
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>

int main(int argc, char **argv) {
    int failures = 0;
    if (argc < 3 || (argc - 1) % 2 != 0) {
        fprintf(stderr, "usage: %s in.svg out.png [...]\n", argv[0]);
        return 2;
    }
    if (SDL_Init(0) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    for (int i = 1; i + 1 < argc; i += 2) {
        SDL_Surface *s = IMG_Load(argv[i]);
        if (!s) {
            fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
            ++failures;
            continue;
        }
        if (IMG_SavePNG(s, argv[i + 1]) != 0) {
            fprintf(stderr, "%s: %s\n", argv[i + 1], IMG_GetError());
            ++failures;
        }
        SDL_FreeSurface(s);
    }
    IMG_Quit();
    SDL_Quit();
    return failures ? 1 : 0;
}
