/* The yardstick for the game's window: a bare SDL program that opens a 1280 x 720 window the way the game does
   and shows a design-sized picture in it 60 times a second (the window surface, SDL's own choice of how to
   present it unless SDL_FRAMEBUFFER_ACCELERATION says otherwise), until it is closed or `--frames N` have been
   shown. Nothing else: no pictures, text, sound or game. Plain C, as bare as an SDL program gets. */
#include <SDL.h>

#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    long frames = 0; /* 0: until closed */
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "--frames") == 0) frames = atol(argv[i + 1]);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("cannot start video: %s", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!window || !picture) {
        SDL_Log("cannot open the window: %s", SDL_GetError());
        return 1;
    }
    SDL_FillRect(picture, NULL, SDL_MapRGB(picture->format, 40, 60, 90));
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    Uint64 next = SDL_GetPerformanceCounter();
    const Uint64 step = SDL_GetPerformanceFrequency() / 60;
    for (long shown = 0; !frames || shown < frames; ++shown) {
        SDL_Event event;
        SDL_Surface* target;
        Uint64 now;
        int open = 1;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) open = 0;
        if (!open) break;
        target = SDL_GetWindowSurface(window);
        if (target) {
            SDL_BlitScaled(picture, NULL, target, NULL);
            SDL_UpdateWindowSurface(window);
        }
        next += step;
        now = SDL_GetPerformanceCounter();
        if (next > now)
            SDL_Delay((Uint32)((next - now) * 1000 / SDL_GetPerformanceFrequency()));
        else
            next = now;
    }
    SDL_FreeSurface(picture);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
