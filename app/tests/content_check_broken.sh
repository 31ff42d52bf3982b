#!/bin/sh
# `lather content check` on a folder of broken samples: exit 1 and one line naming each problem.
lather="$1"
folder="$2"
out=$("$lather" content check --content "$folder" --assets "$folder/none" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 1 ] || { echo "expected exit code 1, got $rc"; exit 1; }
fail=0
expect() {
  if ! printf '%s\n' "$out" | grep -qF -- "$1"; then
    echo "missing problem: $1"
    fail=1
  fi
}
expect "build.json: scenes: the scene 'Nowhere' has no file scenes/Nowhere.json"
expect "scenes/Broken.json: Panel: components[0]: unknown component type 'NoSuchComponent'"
expect "scenes/Broken.json: Panel: Animator.speeed: Animator has no field 'speeed'"
expect "scenes/Broken.json: Panel: Animator.speed: expected a number, got the text \"fast\""
expect "scenes/Broken.json: Panel: TweenAnimation.ease: expected one of Linear"
expect "scenes/Broken.json: Panel: TweenAnimation.onComplete[0]: the reference 'Panel': Animator has no callable method 'Fly'"
expect "scenes/Broken.json: Panel/Icon: MeshFilter.sharedMesh: missing asset 'meshes/missing.gltf'"
expect "scenes/Broken.json: Panel/Icon: MeshRenderer.materials[0]: asset 'materials/bad.material.json': _Color: expected [r, g, b, a] or \"#rrggbb\", got the text \"red\""
expect "scenes/Broken.json: Pointer: TweenAnimation.onComplete[0]: the reference 'Panel/Nobody' resolves to nothing in this file"
expect "templates/Loop.json: Loop/Loop: template: the template 'templates/Loop.json' contains itself"
expect "scenes/Broken.json: Shape: MeshFilter.sharedMesh: asset 'meshes/broken.gltf': an accessor index is out of range"
expect "scenes/Broken.json: Other Shape: MeshFilter.sharedMesh: asset 'meshes/notgltf.gltf': malformed glTF"
expect "scenes/Broken.json: Loop: template: the template 'templates/Loop.json' failed to load"
expect "scenes/Broken.json: Confetti: ParticleSystem.shape: expected one of Cone, Sphere, Box for emitter shape, got the text \"Disc\""
expect "scenes/Broken.json: Confetti: ParticleSystem.bursts[0].count: expected a whole number, 0 or more, got the number -20"
expect "scenes/Malformed.json: malformed JSON at line 5, column 3"
expect "animations/bad.anim.json: asset 'animations/bad.anim.json': curves[0].property: expected position, rotation, scale, active or blendShape, got the text \"wobble\""
expect "scenes/Broken.json: Block: Cutter.xSlices: expected a whole number from 1 to 16, got the number 0"
expect "scenes/Broken.json: Block: Cutter.ySlices: expected a whole number from 1 to 16, got the number -3"
expect "scenes/Broken.json: Block: Cutter.zSlices: expected a whole number from 1 to 16, got the number 100000"
expect "scenes/Broken.json: Camera: Camera.fieldOfView: the number 1e+39 is beyond the range of a float"
expect "scenes/Broken.json: Giant: transform.scale: expected a scale from -10000 to 10000 on each axis, got [1,-1e+30,1]"
expect "meshes/notanumber.gltf: asset 'meshes/notanumber.gltf': POSITION of vertex 1 is (nan, 0, 0): positions must be finite"
expect "meshes/leaky.gltf: asset 'meshes/leaky.gltf': the buffer or image URI '../../../../etc/passwd' leaves the mesh's folder"
expect "scenes/Broken.json: Managers: SoundManager.lowPitchRange: expected a number above 0, got the number 0"
expect "scenes/Broken.json: Managers: SoundManager.highPitchRange: expected a number above 0, got the number -1"
expect "scenes/Broken.json: Managers: DailyRewards.nextRewardDelay: expected a number of hours from 0 to 8784, got the number 1e+300"
expect "scenes/Broken.json: Managers: RewardsDatabase.rewards[0].amount: expected a whole number, 0 or more, got the number -50"
expect "scenes/Broken.json: Managers: NotificationController.hours: expected a whole number, 0 or more, got the number -24"
expect "scenes/Broken.json: Managers: NotificationController.minutes: expected a whole number, 0 or more, got the number -1"
exit $fail
