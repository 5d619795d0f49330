/*
 * Queues triangles on the CPU, sends them to OpenGL in batches, and creates, reads and frees the
 * textures and framebuffers they use. Submit gathers vertices in pending_ under one target and one
 * state; a change of either flushes the queue, as do clears, read-backs and texture creation.
 * FlushPending sets target, program, blending and image again for each batch, so other methods may
 * leave their own bindings behind. Offscreen textures keep row 0 at the top; bottom-up targets are
 * flipped in Bind, FlushPending and ReadFramebuffer. images_ tracks live textures, so that device
 * and image can be destroyed in either order.
 */
#include "canvas/gl/open_gl_device.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

namespace Vinesnap::Rendering::Canvas {

namespace {

// One pair for every draw. u_view maps target pixels (y down) to clip space; u_texel turns texel
// coordinates into 0..1; u_mode: 0 vertex colour only, 1 image, 2 image alpha variant, 3 mask,
// 4 mask alpha variant.
const char* const kVertexShader = R"(#version 150 core
in vec2 a_position;
in vec2 a_texcoord;
in vec4 a_color;
uniform vec3 u_view;
uniform vec2 u_texel;
out vec2 v_texcoord;
out vec4 v_color;
void main() {
    v_texcoord = a_texcoord * u_texel;
    v_color = a_color;
    gl_Position = vec4(a_position.x * u_view.x - 1.0, a_position.y * u_view.y + u_view.z, 0.0, 1.0);
}
)";

// Colours are premultiplied throughout, so one multiplication by v_color both tints and fades. A
// mask spreads its red value over all four channels, which makes it premultiplied white. The alpha
// variants multiply rgb by alpha once more: mask coverage 0.5 gives (0.5, 0.5, 0.5, 0.5) in mode 3
// and (0.25, 0.25, 0.25, 0.5) in mode 4.
const char* const kFragmentShader = R"(#version 150 core
in vec2 v_texcoord;
in vec4 v_color;
uniform sampler2D u_image;
uniform int u_mode;
out vec4 o_color;
void main() {
    vec4 s = vec4(1.0);
    if (u_mode == 1 || u_mode == 2) {
        s = texture(u_image, v_texcoord);
    } else if (u_mode >= 3) {
        s = vec4(texture(u_image, v_texcoord).r);
    }
    if (u_mode == 2 || u_mode == 4) {
        s.rgb *= s.a;
    }
    o_color = v_color * s;
}
)";

// Returns 0 on failure, with the driver's log in error and the shader object already deleted, so
// the caller has nothing to free.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zero-filled and passed one byte short, so the text is terminated even if the driver
        // writes no log.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        error = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

constexpr GLint kAttributePosition = 0;
constexpr GLint kAttributeTexcoord = 1;
constexpr GLint kAttributeColor = 2;

// A core profile has no alpha-only textures, so a mask lives in the red channel, where the shader
// reads it. DataFormat has to make the same choice, or uploads would not match the storage.
GLenum InternalFormat(PixelFormat format) {
    return format == PixelFormat::Alpha8 ? GL_R8 : GL_RGBA8;
}
GLenum DataFormat(PixelFormat format) {
    return format == PixelFormat::Alpha8 ? GL_RED : GL_RGBA;
}

} // namespace

std::unique_ptr<OpenGlDevice> OpenGlDevice::Create(std::string& error) {
    // epoxy reports the version as ten times the major number plus the minor one, so 32 means 3.2.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 32) {
        error = "an OpenGL 3.2 context must be current";
        return nullptr;
    }
    std::unique_ptr<OpenGlDevice> device(new OpenGlDevice());
    // On failure the unique_ptr runs the destructor, which frees what was made so far. Names still
    // 0 are ignored by the glDelete calls.
    if (!device->Initialise(error)) {
        return nullptr;
    }
    return device;
}

bool OpenGlDevice::Initialise(std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (vs == 0) {
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute and output locations take effect at link time, so they must be bound before
    // glLinkProgram. The vertex array set up below relies on these fixed numbers.
    glBindAttribLocation(program_, kAttributePosition, "a_position");
    glBindAttribLocation(program_, kAttributeTexcoord, "a_texcoord");
    glBindAttribLocation(program_, kAttributeColor, "a_color");
    glBindFragDataLocation(program_, 0, "o_color");
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "shader program would not link";
        return false;
    }
    viewLocation_ = glGetUniformLocation(program_, "u_view");
    texelLocation_ = glGetUniformLocation(program_, "u_texel");
    modeLocation_ = glGetUniformLocation(program_, "u_mode");
    glUseProgram(program_);
    // Assigns the sampler to texture unit 0, the unit FlushPending activates. glUniform calls act
    // on the program in use, hence the glUseProgram first.
    glUniform1i(glGetUniformLocation(program_, "u_image"), 0);

    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const GLsizei stride = sizeof(DeviceVertex);
    glEnableVertexAttribArray(kAttributePosition);
    // The vertex array records the layout and the buffer bound at this moment. FlushPending
    // therefore only binds the vertex array again, and must keep using the same buffer name when
    // it respecifies the storage.
    glVertexAttribPointer(kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, x)));
    glEnableVertexAttribArray(kAttributeTexcoord);
    glVertexAttribPointer(kAttributeTexcoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, u)));
    glEnableVertexAttribArray(kAttributeColor);
    // Normalised: each colour byte arrives in the shader as 0..1, so 255 becomes 1.0.
    glVertexAttribPointer(kAttributeColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(DeviceVertex, color)));

    clipControl_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    // The core call is preferred, then the ARB one. With neither, resetQuery_ stays 0 and
    // CheckForReset reports a reset only through an override.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness")) {
        resetQuery_ = 1;
    } else if (epoxy_has_gl_extension("GL_ARB_robustness")) {
        resetQuery_ = 2;
    }
    glGenFramebuffers(1, &readFramebuffer_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // MakeTexture and MaxImageSize both use the capped value, so a driver limit of 32768 still
    // gives 16384.
    maxTextureSize_ = std::min(maxTextureSize_, 16384);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The comma expression stores the message and yields false, so error is written only when GL
    // did report one.
    return glGetError() == GL_NO_ERROR || (error = "OpenGL reported an error during set-up", false);
}

namespace {

std::mutex resetQueryLock;
// A function-local static is built on first use, so the override does not depend on the
// initialisation order of other globals. Callers hold resetQueryLock while they touch it.
OpenGlDevice::ResetStatusQuery& ResetQueryOverride() {
    static OpenGlDevice::ResetStatusQuery query;
    return query;
}

} // namespace

void OpenGlDevice::set_ResetStatusQuery(ResetStatusQuery query) {
    std::lock_guard lock(resetQueryLock);
    ResetQueryOverride() = std::move(query);
}

bool OpenGlDevice::CheckForReset() {
    // The result is latched, because GL may answer GL_NO_ERROR again once the reset has finished
    // while this context remains lost.
    if (reset_) {
        return true;
    }
    ResetStatusQuery query;
    {
        std::lock_guard lock(resetQueryLock);
        // Copied under the lock but called after it is released, so a slow query blocks nobody and
        // a query may itself call set_ResetStatusQuery without deadlocking.
        query = ResetQueryOverride();
    }
    GLenum status = GL_NO_ERROR;
    if (query) {
        status = query();
    } else if (resetQuery_ == 1) {
        status = glGetGraphicsResetStatus();
    } else if (resetQuery_ == 2) {
        status = glGetGraphicsResetStatusARB();
    }
    reset_ = status != GL_NO_ERROR;
    return reset_;
}

OpenGlDevice::~OpenGlDevice() {
    // Images that outlive the device lose their texture with the context; they only forget it.
    for (OpenGlImage* image : images_) {
        glDeleteTextures(1, &image->texture_);
        // With device_ null, the image's destructor skips Retire and its reads and writes return
        // false, so nothing reaches the destroyed device.
        image->device_ = nullptr;
        image->texture_ = 0;
    }
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
}

// Null pixels give a cleared texture. The result is null for a size outside 1..maxTextureSize_,
// for rows too short or not a whole number of pixels, and on a GL error. The raw pointer kept in
// images_ is removed by Retire when the image is destroyed.
std::unique_ptr<OpenGlImage> OpenGlDevice::MakeTexture(int width, int height, PixelFormat format,
                                                       const std::uint8_t* pixels, std::size_t rowBytes) {
    if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        return nullptr;
    }
    const int bpp = BytesPerPixel(format);
    if (pixels != nullptr && (rowBytes % bpp != 0 || rowBytes < static_cast<std::size_t>(width) * bpp)) {
        return nullptr;
    }
    FlushPending();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    std::vector<std::uint8_t> zeros;
    if (pixels == nullptr) {
        // glTexImage2D with a null pointer would leave the contents undefined, so real zeros are
        // uploaded.
        zeros.assign(static_cast<std::size_t>(width) * height * bpp, 0);
        pixels = zeros.data();
        rowBytes = static_cast<std::size_t>(width) * bpp;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // other code sharing the context may have changed it
    // The row length counts pixels, not bytes: RGBA rows of 512 bytes give 128, even for an image
    // 100 pixels wide. It is put back to 0 afterwards so that later uploads see tightly packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowBytes / bpp));
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(format), width, height, 0, DataFormat(format), GL_UNSIGNED_BYTE,
                 pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        return nullptr;
    }
    auto image = std::make_unique<OpenGlImage>(*this, texture, width, height, format);
    images_.insert(image.get());
    return image;
}

std::unique_ptr<Image> OpenGlDevice::MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                               std::size_t rowBytes) {
    return MakeTexture(width, height, format, pixels, rowBytes);
}

// Returns 0 when the driver rejects the attachment. The caller owns the name and passes it to
// DeleteFramebuffer; the texture must stay alive as long as it is drawn to.
unsigned OpenGlDevice::MakeFramebuffer(const OpenGlImage& colour) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.Texture(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    return framebuffer;
}

void OpenGlDevice::DeleteFramebuffer(unsigned framebuffer) {
    if (framebuffer == 0) {
        return;
    }
    // Queued triangles still name this framebuffer, so they are drawn before it goes. Other
    // batches can keep waiting.
    if (pendingTarget_.framebuffer == framebuffer) {
        FlushPending();
    }
    glDeleteFramebuffers(1, &framebuffer);
}

std::unique_ptr<Surface> OpenGlDevice::MakeSurface(int width, int height) {
    std::unique_ptr<OpenGlImage> texture = MakeTexture(width, height, PixelFormat::Rgba8Premul, nullptr, 0);
    if (!texture) {
        return nullptr;
    }
    const unsigned framebuffer = MakeFramebuffer(*texture);
    if (framebuffer == 0) {
        // The texture is released by its unique_ptr on this path.
        return nullptr;
    }
    return std::make_unique<OpenGlSurface>(*this, framebuffer, std::move(texture));
}

std::unique_ptr<OpenGlSurface> OpenGlDevice::WrapFramebuffer(unsigned framebuffer, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return std::make_unique<OpenGlSurface>(*this, framebuffer, width, height);
}

void OpenGlDevice::Bind(const FramebufferTarget& target, const IRect& clip) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glEnable(GL_SCISSOR_TEST);
    // GL measures the scissor from row 0 of the framebuffer, which is the bottom row of a window.
    // For height 600 and a clip from y 10 to 50 this gives 550, so rows 550 to 589 are covered.
    const int y = target.bottomUp ? target.height - clip.y1 : clip.y0;
    // A negative size is a GL error that would leave the old scissor in force; zero clips
    // everything away instead.
    glScissor(clip.x0, y, std::max(clip.Width(), 0), std::max(clip.Height(), 0));
}

// Copies the vertices, so the caller's array may go at once. The image in state is kept as a bare
// pointer until the flush, which is why UploadPixels and Retire flush first when it is theirs.
void OpenGlDevice::Submit(const FramebufferTarget& target, const DeviceVertex* vertices, int count,
                          const DrawState& state) {
    // FlushPending divides by the target size, so nothing may be queued for an empty target, such
    // as that of a surface after Snapshot.
    if (count <= 0 || target.width <= 0 || target.height <= 0) {
        return;
    }
    // Only neighbouring draws are merged, so the painting order holds: states A, A, B, A become
    // three batches.
    if (!pending_.empty() && (!(pendingTarget_ == target) || !(pendingState_ == state))) {
        FlushPending();
    }
    pendingTarget_ = target;
    pendingState_ = state;
    pending_.insert(pending_.end(), vertices, vertices + count);
}

void OpenGlDevice::FlushPending() {
    if (pending_.empty()) {
        return;
    }
    const FramebufferTarget& target = pendingTarget_;
    const DrawState& state = pendingState_;
    Bind(target, state.clip);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    const float sy = 2.0f / static_cast<float>(target.height);
    // A window shows its bottom row first. With clip control the flip happens in the window
    // transform, so GL decides pixel centres on an edge by the same top-left rule as the CPU; without
    // it the projection flips, and centres exactly on a horizontal edge go the other way.
    const bool flipInClip = target.bottomUp && clipControl_;
    if (clipControl_) {
        // Set for each batch, since offscreen and window targets may alternate.
        glClipControl(flipInClip ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }
    const bool negate = target.bottomUp && !flipInClip;
    // For height 600, y 0 maps to -1 and y 600 to 1. Negated, y 0 maps to 1 and y 600 to -1, which
    // puts the first row at the top of a window.
    glUniform3f(viewLocation_, 2.0f / static_cast<float>(target.width), negate ? -sy : sy, negate ? 1.0f : -1.0f);
    int mode = 0;
    if (const auto* image = dynamic_cast<const OpenGlImage*>(state.image); image != nullptr && image->Texture() != 0) {
        // A mask starts at 3 and a colour image at 1; the alpha variant adds one, giving the modes
        // 1 to 4 of the fragment shader.
        mode = image->Format() == PixelFormat::Alpha8 ? 3 : 1;
        mode += state.alphaVariant ? 1 : 0;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, image->Texture());
        glUniform2f(texelLocation_, 1.0f / static_cast<float>(image->Width()),
                    1.0f / static_cast<float>(image->Height()));
    } else if (state.image != nullptr) {
        pending_.clear(); // an image of another device, or one whose context is gone
        return;
    }
    glUniform1i(modeLocation_, mode);
    switch (state.blend) {
    case BlendMode::Src:
        glDisable(GL_BLEND);
        break;
    case BlendMode::SrcOver:
        glEnable(GL_BLEND);
        // The source is premultiplied, so its factor is one. White at alpha 128 over opaque white
        // gives 128 + 255 * (1 - 128 / 255) = 255.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Plus:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
    const std::size_t bytes = pending_.size() * sizeof(DeviceVertex);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The buffer only grows. Respecifying it (orphaning) lets the driver hand out fresh storage
    // instead of waiting for the last draw from it.
    vertexBufferBytes_ = std::max({vertexBufferBytes_, bytes, std::size_t{1} << 16});
    // Allocates the full capacity, not just this batch: after a batch of 200000 bytes, one of 3000
    // still asks for 200000. The same buffer name keeps the vertex array valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pending_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pending_.size()));
    pending_.clear();
}

// Earlier triangles are drawn first, or they would land on top of the clear. glClear ignores the
// viewport but obeys the scissor, so Bind confines it to area.
void OpenGlDevice::ClearArea(const FramebufferTarget& target, PremulColor color, const IRect& area) {
    FlushPending();
    Bind(target, area);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Rows arrive in dst top first for either kind of target. With mask set, one byte a pixel is read
// from the red channel.
bool OpenGlDevice::ReadFramebuffer(const FramebufferTarget& target, const IRect& area, std::uint8_t* dst,
                                   std::size_t rowBytes, bool mask) {
    if (dst == nullptr || area.IsEmpty() || area.x0 < 0 || area.y0 < 0 || area.x1 > target.width ||
        area.y1 > target.height) {
        return false;
    }
    FlushPending();
    const int bpp = mask ? 1 : 4;
    if (rowBytes % bpp != 0) {
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    const int y = target.bottomUp ? target.height - area.y1 : area.y0;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(rowBytes / bpp));
    glReadPixels(area.x0, y, area.Width(), area.Height(), mask ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, dst);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (target.bottomUp) {
        // A window's framebuffer reads bottom row first.
        const std::size_t row = static_cast<std::size_t>(area.Width()) * bpp;
        std::vector<std::uint8_t> swap(row);
        // Swaps rows in place from the outside in, leaving any padding after each row alone. With
        // three rows, 0 and 2 change places and 1 stays.
        for (int top = 0, bottom = area.Height() - 1; top < bottom; ++top, --bottom) {
            std::memcpy(swap.data(), dst + rowBytes * top, row);
            std::memcpy(dst + rowBytes * top, dst + rowBytes * bottom, row);
            std::memcpy(dst + rowBytes * bottom, swap.data(), row);
        }
    }
    return glGetError() == GL_NO_ERROR;
}

bool OpenGlDevice::ReadImage(const OpenGlImage& image, const IRect& area, std::uint8_t* dst, std::size_t rowBytes) {
    FlushPending();
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    // One framebuffer serves every image read; the texture is attached just for the call. Its rows
    // are already top first, so the target is not bottom up.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.Texture(), 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        ok = ReadFramebuffer(FramebufferTarget{readFramebuffer_, image.Width(), image.Height(), false}, area, dst,
                             rowBytes, image.Format() == PixelFormat::Alpha8);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    // Detached again, because deleting a texture detaches it only from the framebuffer bound at
    // that time, and this one would otherwise hold on to it.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    return ok;
}

bool OpenGlDevice::UploadPixels(OpenGlImage& image, const IRect& area, const std::uint8_t* src, std::size_t rowBytes) {
    const int bpp = BytesPerPixel(image.Format());
    if (rowBytes % bpp != 0) {
        return false;
    }
    // Queued draws that sample this image must see its old pixels, so they go out before the
    // upload.
    if (pendingState_.image == &image) {
        FlushPending();
    }
    glBindTexture(GL_TEXTURE_2D, image.Texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // other code sharing the context may have changed it
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowBytes / bpp));
    glTexSubImage2D(GL_TEXTURE_2D, 0, area.x0, area.y0, area.Width(), area.Height(), DataFormat(image.Format()),
                    GL_UNSIGNED_BYTE, src);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return glGetError() == GL_NO_ERROR;
}

// Called by the image's destructor. Queued draws that sample the texture are sent while it still
// exists, and the pointer is dropped so that pendingState_ does not refer to a dead image.
void OpenGlDevice::Retire(OpenGlImage& image) {
    if (pendingState_.image == &image) {
        FlushPending();
        pendingState_.image = nullptr;
    }
    images_.erase(&image);
    glDeleteTextures(1, &image.texture_);
    image.texture_ = 0;
    image.device_ = nullptr;
}

} // namespace Vinesnap::Rendering::Canvas
