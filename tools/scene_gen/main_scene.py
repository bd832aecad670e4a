#!/usr/bin/env python3
"""Writes scene data under scenes/ (run after editing the layout here)."""
import json, math, os, sys
SCENES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes')
def look(pos, target):
    d=[target[i]-pos[i] for i in range(3)]
    l=math.sqrt(sum(x*x for x in d)); d=[x/l for x in d]
    yaw=math.degrees(math.atan2(-d[0], -d[2]))
    pitch=math.degrees(math.asin(d[1]))
    return [round(pitch,2), round(yaw,2), 0]
def mark(name, pos, rot):
    return {"name":name,"type":"Node3D","props":{"position":pos,"rotation":rot}}
menu_pos=[-1.25,0.72,2.0]
menu_rot=look(menu_pos,[-0.55,0.36,0])
ready_pos=[0.0,2.6,9.0]
ready_rot=look(ready_pos,[0,0.8,0])
shop_pos=[0.9,1.0,1.2]
shop_rot=look(shop_pos,[-1.4,0.55,1.6])
def timer(name, t, connect=None, pause=None):
    n={"name":name,"type":"Timer","props":{"wait_time":t}}
    if connect: n["connect"]=connect
    if pause: n["pause"]=pause
    return n
def carspawn(name, lane):
    # At the far edge of the past world's sight (camera far distance 40), one lane each side.
    return {"name":name,"type":"Node3D","script":"carspawn","props":{"position":[lane,0,40]},
            "fields":{"Capri":"objects/Capri","Chevelle":"objects/Chevelle"},
            "children":[timer("Timer",1,[{"signal":"timeout","to":"..","method":"_on_Timer_timeout"}])]}
def area(name, layer, size, z, mask=0):
    return {"name":name,"type":"Area","props":{"layer":layer,"mask":mask,"position":[0,0,z]},
            "children":[{"name":"shape","type":"Shape","props":{"size":size,"position":[0,1,0]}}]}
main = {"name":"main","type":"Node3D","script":"main","children":[
  {"name":"Environment","type":"Environment","props":{"environment":"main_env"}},
  {"name":"Camera","type":"Camera","script":"Camera","props":{"current":True,"fov":62,"far":30,"near":0.05,"position":menu_pos,"rotation":menu_rot},
   "children":[{"name":"Tween","type":"Interpolator"}]},
  {"name":"position","type":"Node3D","children":[
     mark("menu",menu_pos,menu_rot), mark("play",[0,2.3,-2.7],[-21,-180,0]),
     mark("ready",ready_pos,ready_rot), mark("shop",shop_pos,shop_rot)]},
  {"instance":"cat","name":"cat"},
  # Sparks of hits and pickups, in one batch; it plays on behind the death screen.
  {"name":"fx","type":"Node3D","script":"fx","pause":"process","children":[
     {"name":"Sparks","type":"MeshInstance","props":{"materials":["sparks"]},"visible":False}]},
  # Streaks along the walls and the wind, growing with the speed.
  {"name":"rush","type":"Node3D","script":"rush","pause":"process","children":[
     {"name":"Streaks","type":"MeshInstance","props":{"materials":["sparks"]},"visible":False}]},
  {"name":"loc","type":"Node3D","children":[{"instance":"segments/tonnel_old_main","name":"tonnel_old_main"}]},
  {"name":"loc_pass","type":"Node3D","visible":False,"children":[
     {"instance":"segments/tonnel_new_main","name":"tonnel_new_main"},
     carspawn("carspawn1",1), carspawn("carspawn2",-1),
     {"name":"cars","type":"Node3D"}]},
  {"name":"score","type":"Body","props":{"position":[0,0,3]}},
  area("trigger",4,[6,2,0.5],40),
  area("DelT",8,[6,4,0.5],-3),
  area("trigger_xray",16,[6,4,0.5],5),
  timer("chance_timer",1,[{"signal":"timeout","to":"..","method":"chance_down"}]),
  timer("xr_active",3,[{"signal":"timeout","to":"..","method":"_on_xr_active_timeout"}]),
  timer("collidecat",5,[{"signal":"timeout","to":"../HUD","method":"armor_cdtimer"}]),
  {"name":"Sonar","type":"MeshInstance","props":{"mesh":{"prim":"arch","radius":2.18,"wall":1.05,"length":60,"segments":18,"length_segments":6,"inside":True,"pos":[0,0.02,30]},"materials":["sonar"]}},
  {"name":"Clips","type":"ClipPlayer","props":{"clips":{
     "BW saturation":{"length":0.6,"tracks":[{"type":"property","target":"@environment:main_env","property":"saturation","keys":[[0,1.0],[0.6,0.0]]}]},
     "normal":{"length":0.6,"tracks":[{"type":"property","target":"@environment:main_env","property":"saturation","keys":[[0,0.0],[0.6,1.0]]}]},
     "super_pressed":{"length":1.0,"tracks":[
        {"type":"property","target":"@environment:main_env","property":"ambient_energy","keys":[[0,1.0],[0.45,4.0],[1.0,1.0]]},
        {"type":"call","target":".","keys":[[0.45,"hidelast",[]],[0.55,"_super_pressed",[]]]}]}}},
   "children":[timer("timerlasthp",1,[{"signal":"timeout","to":"../..","method":"_on_timerlasthp_timeout"}])]},
  {"name":"Tween","type":"Interpolator","connect":[{"signal":"tween_completed","to":"../cat","method":"_on_Tween_tween_completed"}]},
  {"name":"Sound","type":"SoundPlayer","props":{"stream":"warning","loop":True,"volume_db":5}},
  {"name":"ads","type":"Node","fields":{"banner_id":"test-banner","interstitial_id":"test-interstitial","rewarded_id":"test-rewarded","test_ads":True,"banner_on_top":False,"banner_size":"BANNER","content_rating":"G"},
   "children":[timer("reload_timer",20,[{"signal":"timeout","to":"../..","method":"_on_reload_timer_timeout"}])]},
  {"name":"ColorPanel","type":"ColorRect","props":{"full_rect":True,"color":[1,1,1,0.6]},"visible":False},
  # A hit's or a pill's flash, under the overlay's panels (fx drives it).
  {"name":"Flash","type":"ColorRect","props":{"full_rect":True,"color":[1,1,1,0],"blend":"add"},"visible":False},
  {"instance":"ui/HUD","name":"HUD"},
  {"instance":"ui/Shop","name":"Shop"},
  {"instance":"ui/Menu","name":"Menu"},
  {"name":"FPS","type":"Label","props":{"text":"","font_size":16,"position":[10,-30],"anchor":[0,1],"size":[200,24],"halign":"left","color":[1,1,1,0.35]},"visible":False},
  # A short notice when progress cannot be read or saved (G shows it).
  {"name":"Notice","type":"Label","props":{"text":"","font_size":24,"position":[-600,86],"anchor":[0.5,0],"size":[1200,36],"halign":"center","color":[1,0.82,0.35,1]},"visible":False}
]}
json.dump(main, open(os.path.join(SCENES, 'main.json'),'w'), indent=1)
sing = {"name":"S","type":"Node","script":"singletone","pause":"process","children":[
  {"name":"Music","type":"SoundPlayer","props":{"stream":"music","loop":True,"autoplay":True,"pitch":0.6}},
  {"name":"Tween","type":"Interpolator"},
  {"name":"Clips","type":"ClipPlayer","props":{"clips":{"Diesound":{"length":1.5,"tracks":[{"type":"property","target":"Music","property":"pitch","keys":[[0.0,1.0],[1.5,0.72]]}]}}}},
  {"name":"Die","type":"SoundPlayer","props":{"stream":"diesound"}}]}
json.dump(sing, open(os.path.join(SCENES, 'singletone.json'),'w'), indent=1)
print(menu_rot, ready_rot, shop_rot)
