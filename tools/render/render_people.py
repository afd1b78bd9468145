# Renders the test people for tools/footage/RenderedFootage: Debian's morse-simulator-data
# MakeHuman person (robots/human_rig.blend, with its skeleton and clothes), given a child's
# proportions, other skin, clothes and hair, posed through the moves and rendered with alpha
# (Cycles, CPU, a fixed seed), the poses cut to their figures and packed into one atlas a person.
#
#   blender -b --python tools/render/render_people.py -- \
#       --model /usr/share/morse/data/robots/human_rig.blend --out tools/footage/rendered
#
# Writes person_<name>.png (the atlas, RGBA) and person_<name>.txt (each pose's place in the
# atlas and in the camera's picture, and the joints there). pngquant afterwards keeps them small.
import math
import os
import sys

import bpy
import numpy as np
from bpy_extras.object_utils import world_to_camera_view
from mathutils import Matrix, Vector

ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []


def arg(name, default):
    return ARGS[ARGS.index(name) + 1] if name in ARGS else default


MODEL = arg("--model", "/usr/share/morse/data/robots/human_rig.blend")
OUT = arg("--out", "tools/footage/rendered")
ONLY = arg("--people", "")
ONLY_POSES = arg("--poses", "")
SAMPLES = int(arg("--samples", "24"))
RENDER_W, RENDER_H = 480, 640  # the camera's picture of one pose
KEEP = 1.0  # the atlas keeps the figures at this scale of the camera's picture

# The people: skin, shirt, trousers, hair and shoes multiply the model's textures (the clothes'
# textures made grey first), and a child's proportions (head, legs, arms, shoulders' width).
PEOPLE = [
    dict(name="ana", skin=(1.0, 0.86, 0.8), shirt=(0.85, 0.12, 0.1), trousers=(0.15, 0.22, 0.55),
         hair=(0.05, 0.04, 0.03), shoes=(0.9, 0.9, 0.9), head=1.32, legs=0.86, arms=0.9, wide=0.92),
    dict(name="ben", skin=(0.48, 0.32, 0.23), shirt=(0.95, 0.75, 0.1), trousers=(0.3, 0.3, 0.32),
         hair=(0.03, 0.02, 0.02), shoes=(0.3, 0.3, 0.9), head=1.28, legs=0.84, arms=0.9, wide=0.95),
    dict(name="cleo", skin=(0.8, 0.6, 0.45), shirt=(0.15, 0.55, 0.3), trousers=(0.5, 0.1, 0.2),
         hair=(0.75, 0.5, 0.22), shoes=(0.6, 0.6, 0.6), head=1.36, legs=0.88, arms=0.88, wide=0.9),
]

TEXTURES = {
    "young_caucasian_male": ("young_lightskinned_male_diffuse.png", "skin", False),
    "jeans01Material": ("jeans_basic_diffuse.png", "trousers", True),
    "tshirt02Material": ("tshirt02_texture.png", "shirt", True),
    "mhair02black": ("male02_diffuse_black.png", "hair", True),
    "BrownClassicShoesMaterial": ("classicshoes_texture_diffuse.png", "shoes", True),
    "Eye_brown": ("brown_eye.png", None, False),
}


def materials(person):
    for mat in bpy.data.materials:
        if mat.name not in TEXTURES:
            continue
        image_name, part, grey = TEXTURES[mat.name]
        mat.use_nodes = True
        nodes = mat.node_tree.nodes
        links = mat.node_tree.links
        nodes.clear()
        out = nodes.new("ShaderNodeOutputMaterial")
        shader = nodes.new("ShaderNodeBsdfPrincipled")
        shader.inputs["Roughness"].default_value = 0.7 if part != "skin" else 0.45
        shader.inputs["Specular"].default_value = 0.3
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = bpy.data.images[image_name]
        colour = tex.outputs["Color"]
        if grey:
            hue = nodes.new("ShaderNodeHueSaturation")
            hue.inputs["Saturation"].default_value = 0.0
            hue.inputs["Value"].default_value = 1.6
            links.new(colour, hue.inputs["Color"])
            colour = hue.outputs["Color"]
        if part:
            mix = nodes.new("ShaderNodeMixRGB")
            mix.blend_type = "MULTIPLY"
            mix.inputs["Fac"].default_value = 1.0
            mix.inputs["Color2"].default_value = (*person[part], 1.0)
            links.new(colour, mix.inputs["Color1"])
            colour = mix.outputs["Color"]
        links.new(colour, shader.inputs["Base Color"])
        if part == "hair":
            links.new(tex.outputs["Alpha"], shader.inputs["Alpha"])
            mat.blend_method = "HASHED"
        links.new(shader.outputs["BSDF"], out.inputs["Surface"])


def child_proportions(arm, person):
    """Scales head, legs and arms in a pose and makes that pose the rest pose."""
    arm.animation_data_clear()  # the model's own action would pose it back at each render
    pb = arm.pose.bones
    pb["head"].scale = (person["head"],) * 3
    for side in "LR":
        pb["upperleg01_" + side].scale = (1.0, person["legs"], 1.0)
        pb["upperarm02_" + side].scale = (1.0, person["arms"], 1.0)
        pb["clavicle_" + side].scale = (1.0, person["wide"], 1.0)
    bpy.context.view_layer.update()
    for o in arm.children:
        if o.type != "MESH":
            continue
        for m in list(o.modifiers):
            if m.type == "ARMATURE":
                with bpy.context.temp_override(object=o, active_object=o):
                    bpy.ops.object.modifier_apply(modifier=m.name)
    bpy.context.view_layer.objects.active = arm
    arm.select_set(True)
    bpy.ops.object.mode_set(mode="POSE")
    bpy.ops.pose.select_all(action="SELECT")
    bpy.ops.pose.armature_apply(selected=False)
    bpy.ops.object.mode_set(mode="OBJECT")
    for o in arm.children:
        if o.type == "MESH":
            o.modifiers.new("Armature", "ARMATURE").object = arm


def v(x, y, z):
    return Vector((x, y, z)).normalized()


LEG = ("upperleg01", "upperleg02")
SHIN = ("lowerleg01", "lowerleg02")
FOREARM = ("lowerarm01", "lowerarm02", "wrist")


class Pose:
    """Bone directions in the armature's space (+X towards the camera, +Y the child's left,
    +Z up), the spine's lean forward and how the feet stay on the floor."""

    def __init__(self):
        self.dirs = {}
        self.lean = 0.0
        self.plant = "both"  # both ankles kept where they stand; "low": the lower on the floor
        self.turn = 0.0  # the whole body turned about the vertical (walkers)

    def arm(self, side, upper, fore):
        s = 1 if side == "L" else -1
        self.dirs["upperarm02_" + side] = v(upper[0], s * upper[1], upper[2])
        for b in FOREARM:
            self.dirs[b + "_" + side] = v(fore[0], s * fore[1], fore[2])

    def leg(self, side, thigh, shin):
        s = 1 if side == "L" else -1
        for b in LEG:
            self.dirs[b + "_" + side] = v(thigh[0], s * thigh[1], thigh[2])
        for b in SHIN:
            self.dirs[b + "_" + side] = v(shin[0], s * shin[1], shin[2])


def standing():
    p = Pose()
    for side in "LR":
        p.arm(side, (0.02, 0.22, -1), (0.12, 0.12, -1))
        p.leg(side, (0, 0.06, -1), (0, 0.02, -1))
    return p


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def waving(side, style, raise_t, swing):
    """A wave: the upper arm out to the side (at shoulder height) or high, the forearm up and
    swinging by `swing` radians from its middle; raise_t < 1 on the way up."""
    p = standing()
    upper = (0.1, 1.0, -0.05) if style == "side" else (0.15, 0.55, 1.0)
    mid = 0.0 if style == "side" else 0.3
    a = mid + swing
    fore = (0.15, math.sin(a), math.cos(a))
    rest_upper, rest_fore = (0.02, 0.22, -1), (0.12, 0.12, -1)
    if raise_t < 1:
        upper = lerp(rest_upper, upper, raise_t)
        fore = lerp(rest_fore, fore, raise_t * raise_t)
    p.arm(side, upper, fore)
    return p


def crouching(c):
    """The knees bent before a take-off or on landing: c from 0 (standing) to 1."""
    p = standing()
    th = 0.85 * c
    for side in "LR":
        p.leg(side, (math.sin(th), 0.07, -math.cos(th)), (-0.8 * math.sin(th), 0.03, -math.cos(th)))
        p.arm(side, (-math.sin(0.7 * c), 0.2, -1), (-math.sin(0.5 * c) + 0.1, 0.12, -1))
    p.lean = 0.35 * th
    return p


def in_the_air():
    p = standing()
    for side in "LR":
        p.leg(side, (0.12, 0.08, -1), (-0.25, 0.04, -1))
        p.arm(side, (0.1, 0.6, 0.25), (0.2, 0.5, 0.6))
    p.plant = None
    return p


def squatting(q):
    """Down into a squat: q from 0 to 1, the thighs nearly level at the bottom."""
    p = standing()
    th = 1.25 * q
    for side in "LR":
        p.leg(side, (math.sin(th), 0.12 + 0.1 * q, -math.cos(th)),
              (-math.sin(0.55 * th), 0.06, -math.cos(0.55 * th)))
        p.arm(side, (math.sin(1.2 * q), 0.2, -math.cos(1.2 * q)), (math.sin(1.4 * q), 0.1, -math.cos(1.4 * q)))
    p.lean = 0.35 * th
    return p


def stepping(side, phase):
    """A step to the child's `side`: the leading leg lifted out, both apart, the other in."""
    p = standing()
    lead, other = side, ("R" if side == "L" else "L")
    if phase == 0:
        p.leg(lead, (0.25, 0.4, -1), (-0.05, 0.25, -1))
    elif phase == 1:
        p.leg(lead, (0, 0.3, -1), (0, 0.3, -1))
        p.leg(other, (0, 0.3, -1), (0, 0.3, -1))
    else:
        p.leg(lead, (0, 0.12, -1), (0, 0.08, -1))
        p.leg(other, (0.25, -0.05, -1), (-0.1, 0.0, -1))
    p.plant = "low"
    return p


def walking(phase):
    """A walk seen from the side, one of 8 phases of the stride."""
    p = standing()
    psi = 2 * math.pi * phase / 8
    for side, off in (("L", 0.0), ("R", math.pi)):
        a = 0.42 * math.sin(psi + off)
        bend = 0.12 + 0.55 * max(0.0, math.sin(psi + off - 1.2))
        p.leg(side, (math.sin(a), 0.05, -math.cos(a)), (math.sin(a - bend), 0.02, -math.cos(a - bend)))
        b = -0.35 * math.sin(psi + off)
        p.arm(side, (math.sin(b), 0.15, -math.cos(b)), (math.sin(b + 0.35), 0.1, -math.cos(b + 0.35)))
    p.plant = "low"
    p.turn = math.pi / 2
    return p


def poses():
    out = [("stand", standing())]
    for side in "LR":
        for style in ("side", "high"):
            for i, t in enumerate((0.35, 0.7)):
                out.append((f"wave_{side}_{style}_up{i}", waving(side, style, t, 0.0)))
            for k in range(6):
                out.append((f"wave_{side}_{style}_{k}", waving(side, style, 1.0, 0.55 * math.sin(2 * math.pi * k / 6))))
    for i, c in enumerate((0.35, 0.7, 1.0)):
        out.append((f"crouch_{i}", crouching(c)))
    out.append(("air", in_the_air()))
    for i, q in enumerate((0.2, 0.4, 0.6, 0.8, 1.0)):
        out.append((f"squat_{i}", squatting(q)))
    for side in "LR":
        for k in range(3):
            out.append((f"step_{side}_{k}", stepping(side, k)))
    for k in range(8):
        out.append((f"walk_{k}", walking(k)))
    return out


HIERARCHY = None


def apply_pose(arm, pose, offset=Vector()):
    global HIERARCHY
    if HIERARCHY is None:
        order = []

        def visit(b):
            order.append(b.name)
            for c in b.children:
                visit(c)

        visit(arm.data.bones["root"])
        HIERARCHY = order
    for pb in arm.pose.bones:
        pb.matrix_basis = Matrix.Identity(4)
    arm.parent.rotation_euler = (0, 0, pose.turn)
    bpy.context.view_layer.update()
    rest_foot = {s: (arm.data.bones["foot_" + s].matrix_local.to_3x3() @ Vector((0, 1, 0))) for s in "LR"}
    for name in HIERARCHY:
        pb = arm.pose.bones[name]
        want = None
        if name in pose.dirs:
            want = pose.dirs[name]
        elif name.startswith("foot_"):
            want = rest_foot[name[-1]]
        elif name == "spine05" and pose.lean:
            want = v(-0.35 + math.sin(pose.lean), 0, math.cos(pose.lean))
        if want is None and not (name == "root" and offset.length):
            continue
        bpy.context.view_layer.update()
        cur = pb.matrix.copy()
        rot = cur.to_3x3()
        if want is not None:
            rot = (rot @ Vector((0, 1, 0))).rotation_difference(want).to_matrix() @ rot
        head = cur.translation + (offset if name == "root" else Vector())
        pb.matrix = Matrix.Translation(head) @ rot.to_4x4()
    bpy.context.view_layer.update()


def ankles(arm):
    return {s: arm.pose.bones["lowerleg02_" + s].tail.copy() for s in "LR"}


def pose_planted(arm, pose, rest_ankles):
    apply_pose(arm, pose)
    if pose.plant is None:
        return
    now = ankles(arm)
    if pose.plant == "both":
        d = sum((rest_ankles[s] - now[s] for s in "LR"), Vector()) / 2
        d.y = 0
    else:
        low = min(now[s].z for s in "LR")
        d = Vector((0, 0, rest_ankles["L"].z - low))
    apply_pose(arm, pose, d)


def joints(arm, cam, scene):
    """The joints in the camera's picture, pixels from the top left."""
    # The hip joints are where the thighs turn (upperleg02's heads): the model's skeleton starts
    # them higher, at the pelvis.
    names = {
        "lhip": ("upperleg02_L", "head"), "rhip": ("upperleg02_R", "head"),
        "lknee": ("lowerleg01_L", "head"), "rknee": ("lowerleg01_R", "head"),
        "lankle": ("lowerleg02_L", "tail"), "rankle": ("lowerleg02_R", "tail"),
        "lwrist": ("wrist_L", "head"), "rwrist": ("wrist_R", "head"),
        "lelbow": ("lowerarm01_L", "head"), "relbow": ("lowerarm01_R", "head"),
        "lshoulder": ("upperarm02_L", "head"), "rshoulder": ("upperarm02_R", "head"),
        "neck": ("neck01", "head"), "headtop": ("head", "tail"),
    }
    points = {key: arm.matrix_world @ getattr(arm.pose.bones[bone], end) for key, (bone, end) in names.items()}
    points = {"hips": (points["lhip"] + points["rhip"]) / 2, **points}
    out = {}
    for key, p in points.items():
        c = world_to_camera_view(scene, cam, p)
        out[key] = (c.x * RENDER_W, (1 - c.y) * RENDER_H)
    return out


def setup_scene(scene):
    for name in list(bpy.data.objects.keys()):
        o = bpy.data.objects[name]
        if name.endswith("_bb") or name.startswith("_") or o.type == "LIGHT":
            bpy.data.objects.remove(o, do_unlink=True)
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.seed = 7
    scene.cycles.use_denoising = False
    scene.render.threads_mode = "FIXED"
    scene.render.threads = int(arg("--threads", "6"))
    scene.render.film_transparent = True
    scene.render.resolution_x = RENDER_W
    scene.render.resolution_y = RENDER_H
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("room") if scene.world is None else scene.world
    scene.world = world
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.45, 0.45, 0.45, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.6
    # A window's light from the front left, a ceiling lamp's from above.
    key = bpy.data.objects.new("key", bpy.data.lights.new("key", "AREA"))
    key.data.energy, key.data.size = 500, 1.5
    key.location = (3.0, 2.0, 2.6)
    key.rotation_euler = Vector((-3.0, -2.0, -1.8)).to_track_quat("-Z", "Y").to_euler()
    lamp = bpy.data.objects.new("lamp", bpy.data.lights.new("lamp", "POINT"))
    lamp.data.energy = 150
    lamp.location = (1.0, -1.0, 2.5)
    cam = bpy.data.objects.new("camera", bpy.data.cameras.new("camera"))
    cam.data.sensor_fit = "VERTICAL"
    cam.data.sensor_height = 24
    cam.data.lens = 40
    cam.location = (4.6, 0.0, 0.85)
    cam.rotation_euler = Vector((-1, 0, 0)).to_track_quat("-Z", "Y").to_euler()
    for o in (key, lamp, cam):
        scene.collection.objects.link(o)
    scene.camera = cam
    return cam


def pack(cells, path):
    """Shelves of the poses' figures, cut to their alpha, into one RGBA atlas."""
    width = 1024
    x = y = shelf = 0
    places = []
    for name, px, meta in cells:
        h, w = px.shape[:2]
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        places.append((x, y))
        x += w
        shelf = max(shelf, h)
    height = y + shelf
    atlas = np.zeros((height, width, 4), np.float32)
    for (name, px, meta), (ax, ay) in zip(cells, places):
        h, w = px.shape[:2]
        atlas[ay:ay + h, ax:ax + w] = px
    img = bpy.data.images.new("atlas", width, height, alpha=True)
    img.pixels.foreach_set(atlas[::-1].ravel())  # Blender's rows go from the bottom
    img.filepath_raw = path
    img.file_format = "PNG"
    img.save()
    return places


def render_person(person):
    bpy.ops.wm.open_mainfile(filepath=MODEL)
    global HIERARCHY
    HIERARCHY = None
    scene = bpy.context.scene
    cam = setup_scene(scene)
    arm = bpy.data.objects["HumanSkeleton"]
    materials(person)
    child_proportions(arm, person)
    apply_pose(arm, Pose())
    rest = ankles(arm)
    tmp = os.path.join(OUT, "tmp_render.png")
    cells = []
    for name, pose in poses():
        if ONLY_POSES and not any(name.startswith(w) for w in ONLY_POSES.split(",")):
            continue
        pose_planted(arm, pose, rest)
        scene.render.filepath = tmp
        bpy.ops.render.render(write_still=True)
        img = bpy.data.images.load(tmp)
        px = np.array(img.pixels[:], np.float32).reshape(RENDER_H, RENDER_W, 4)[::-1]
        bpy.data.images.remove(img)
        # Kept smaller: the atlas holds the figure at KEEP of the camera's picture.
        small = np.zeros((int(RENDER_H * KEEP), int(RENDER_W * KEEP), 4), np.float32)
        ys = (np.arange(small.shape[0]) / KEEP).astype(int)
        xs = (np.arange(small.shape[1]) / KEEP).astype(int)
        # A box filter of the covered pixels, not a point sample: no jagged edges.
        k = int(round(1 / KEEP))
        acc = np.zeros_like(small)
        for dy in range(k):
            for dx in range(k):
                acc += px[np.minimum(ys + dy, RENDER_H - 1)][:, np.minimum(xs + dx, RENDER_W - 1)]
        small = acc / (k * k)
        seen = np.argwhere(small[:, :, 3] > 0.02)
        (y0, x0), (y1, x1) = seen.min(0), seen.max(0) + 1
        y0, x0 = max(0, y0 - 1), max(0, x0 - 1)
        y1, x1 = min(small.shape[0], y1 + 1), min(small.shape[1], x1 + 1)
        meta = dict(x0=x0, y0=y0, joints=joints(arm, cam, scene))
        cells.append((name, small[y0:y1, x0:x1].copy(), meta))
        print("rendered", person["name"], name, flush=True)
    os.remove(tmp)
    atlas = os.path.join(OUT, f"person_{person['name']}.png")
    places = pack(cells, atlas)
    with open(os.path.join(OUT, f"person_{person['name']}.txt"), "w") as f:
        f.write(f"# {person['name']}: pose atlas x y w h, its place in the camera's {int(RENDER_W * KEEP)}x"
                f"{int(RENDER_H * KEEP)} picture, the joints there\n")
        f.write(f"picture {int(RENDER_W * KEEP)} {int(RENDER_H * KEEP)}\n")
        for (name, px, meta), (ax, ay) in zip(cells, places):
            h, w = px.shape[:2]
            js = " ".join(f"{k} {x * KEEP:.1f} {y * KEEP:.1f}" for k, (x, y) in meta["joints"].items())
            f.write(f"pose {name} {ax} {ay} {w} {h} {meta['x0']} {meta['y0']} {js}\n")


os.makedirs(OUT, exist_ok=True)
for person in PEOPLE:
    if ONLY and person["name"] not in ONLY.split(","):
        continue
    render_person(person)
