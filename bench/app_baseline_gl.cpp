// The floor for the game's CPU cost: the same 480 x 720 window, one
// full-screen picture per frame at the same 17 ms pace, nothing else.
// Usage: app_baseline_gl SECONDS
#include <GL/gl.h>
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main(int argc, char* argv[])
{
    // Without an argument it runs 10 seconds; a non-numeric argument gives 0, so the loop below
    // ends before its first frame.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Quarv baseline", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          480, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) return 1;

    glMatrixMode(GL_PROJECTION);
    // Same projection as startup: y grows downward, from -220 at the top to 260 at the bottom.
    glOrtho(-160, 160, 260, -220, -128, 128);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // A 256 x 512 picture of our own: a soft two-way gradient.
    const int w = 256;
    const int h = 512;
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* t = &texels[(static_cast<size_t>(y) * w + x) * 4];
            // Red follows x and green y / 2, each 0..255 across the picture; blue is fixed and
            // alpha opaque.
            t[0] = static_cast<uint8_t>(x);
            t[1] = static_cast<uint8_t>(y / 2);
            t[2] = 128;
            t[3] = 255;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    const float vertices[8] = {-160, -220, 160, -220, -160, 260, 160, 260};
    // Texture row 0, uploaded first, maps to t = 0, which sits on the bottom edge y = 260, so the
    // picture shows upright.
    const float texCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    const uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(seconds) * 1000u;
    uint32_t frameStart = SDL_GetTicks();
    bool quit = false;
    // Comparing the signed difference keeps the deadline right when the millisecond tick counter
    // wraps.
    while (!quit && static_cast<int32_t>(end - SDL_GetTicks()) > 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
        }
        glClearColor(0.05f, 0.05f, 0.05f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window);

        // Sleeps out the rest of a 17 ms frame: a frame that took 5 ms waits 12, one over 17 ms
        // waits none.
        int32_t delay = 17 - static_cast<int32_t>(SDL_GetTicks() - frameStart);
        if (delay < 0) delay = 0;
        SDL_Delay(static_cast<uint32_t>(delay));
        // Read after the sleep, so the next frame's budget counts from here.
        frameStart = SDL_GetTicks();
    }
    SDL_Quit();
    return 0;
}
