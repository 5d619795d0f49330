#version 450
// kind: 0 vertex colour only, 1 image, 2 image alpha variant, 3 mask, 4 mask alpha variant.
layout(constant_id = 0) const int kind = 0;
layout(set = 0, binding = 0) uniform sampler2D u_image;
layout(location = 0) in vec2 v_texcoord;
layout(location = 1) in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 s = vec4(1.0);
    if (kind == 1 || kind == 2) {
        s = texture(u_image, v_texcoord);
    } else if (kind >= 3) {
        s = vec4(texture(u_image, v_texcoord).r);
    }
    if (kind == 2 || kind == 4) {
        s.rgb *= s.a;
    }
    o_color = v_color * s;
}
