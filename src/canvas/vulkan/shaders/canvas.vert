#version 450
// Target pixels (y down) to clip space; texel coordinates to 0..1.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_texcoord;
layout(location = 2) in vec4 a_color;
layout(push_constant) uniform Transform {
    vec2 view;  // 2 / target size
    vec2 texel; // 1 / image size
} u;
layout(location = 0) out vec2 v_texcoord;
layout(location = 1) out vec4 v_color;
void main() {
    v_texcoord = a_texcoord * u.texel;
    v_color = a_color;
    gl_Position = vec4(a_position * u.view - 1.0, 0.0, 1.0);
}
