#!/usr/bin/env python3
"""Writes scene data under scenes/ (run after editing the layout here)."""
import json, os
SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes')
def ctl(typ, name, pos=None, size=None, anchor=None, children=None, visible=True, props=None, connect=None, script=None, fields=None, pause=None):
    n={"name":name,"type":typ}
    p=dict(props or {})
    if pos is not None: p["position"]=pos
    if size is not None: p["size"]=size
    if anchor is not None: p["anchor"]=anchor
    if p: n["props"]=p
    if children: n["children"]=children
    if not visible: n["visible"]=False
    if connect: n["connect"]=connect
    if script: n["script"]=script
    if fields: n["fields"]=fields
    if pause: n["pause"]=pause
    return n
def label(name, text, pos, size, fs=28, anchor=None, halign="center", valign="center", color=None, visible=True):
    p={"text":text,"font_size":fs,"halign":halign,"valign":valign}
    if color: p["color"]=color
    return ctl("Label",name,pos,size,anchor,props=p,visible=visible)
def fill(name, children, visible=True, script=None, pause=None, fields=None):
    return ctl("Control",name,children=children,visible=visible,props={"full_rect":True},script=script,pause=pause,fields=fields)
def on(signal, method, to=".."):
    return {"signal":signal,"to":to,"method":method}

# ---------------- Menu ----------------
quality_panel = ctl("Panel","Panel",[-300,-4],[290,80],props={"style":"panel"},visible=False,children=[
   ctl("Button","low",[10,10],[84,60],props={"text":"LOW","font_size":20,"style":"button"},connect=[on("pressed","_on_low_pressed","../../../../..")]),
   ctl("Button","medium",[102,10],[86,60],props={"text":"MED","font_size":20,"style":"button"},connect=[on("pressed","_on_medium_pressed","../../../../..")]),
   ctl("Button","high",[196,10],[84,60],props={"text":"HIGH","font_size":20,"style":"button"},connect=[on("pressed","_on_high_pressed","../../../../..")]),
])
def open_clip(target):
    return {"open":{"length":0.25,"tracks":[
        {"type":"property","target":target,"property":"visible","step":True,"keys":[[0,False],[0.01,True]]},
        {"type":"property","target":target,"property":"alpha","keys":[[0,0.0],[0.25,1.0]]}]}}
graphics = ctl("TextureButton","graphics",[14,100],[72,72],script="SettingsButton",props={"flat":True},
   children=[quality_panel, ctl("ClipPlayer","Clips",props={"clips":open_clip("Panel")})],
   connect=[on("pressed","pressed",".")])
settings_panel = ctl("Panel","Panel",[-6,92],[100,360],props={"style":"panel"},visible=False,children=[
   ctl("TextureButton","sound",[14,12],[72,72],props={"flat":True},connect=[on("pressed","sound_pressed","../../..")]),
   graphics,
   ctl("TextureButton","control",[14,188],[72,72],props={"flat":True},connect=[on("pressed","control_pressed","../../..")]),
   ctl("TextureButton","back",[14,276],[72,72],props={"flat":True,"images":"sprites/Menu_Ico/back.png"},connect=[on("pressed","_on_back_pressed","../..")]),
])
settings = ctl("TextureButton","SettingsButton",[-112,28],[88,88],anchor=[1,0],script="SettingsButton",
   props={"flat":True,"images":"sprites/Menu_Ico/settings.png"},
   children=[settings_panel, ctl("ClipPlayer","Clips",props={"clips":open_clip("Panel")})],
   connect=[on("pressed","pressed",".")])
menu = fill("Menu",[
   label("Title","_title",[56,48],[600,96],fs=86,halign="left",color="f2fbff"),
   label("Subtitle","_subtitle",[60,138],[600,40],fs=24,halign="left",color="7fe9ee"),
   ctl("Panel","Record",[56,206],[360,120],props={"style":"hud"},children=[
       label("Label","_record\n0 m",[0,0],[360,120],fs=34,color="ffe077")]),
   ctl("Button","play",[-420,-210],[340,132],anchor=[1,1],props={"text":"_play","font_size":56,"style":"play"},connect=[on("pressed","_play_pressed")]),
   ctl("Button","shop",[56,-176],[280,100],anchor=[0,1],props={"text":"_shop","font_size":36,"style":"button","icon":"sprites/Menu_Ico/shop.png"},connect=[on("pressed","_on_shop_pressed")]),
   label("Hint","_swipe_hint",[-380,-44],[760,36],anchor=[0.5,1],fs=22,color=[1,1,1,0.55]),
   settings,
], script="Menu")

# ---------------- Shop ----------------
def stock(name, icon, x):
    return ctl("Panel",name,[x,0],[190,84],props={"style":"hud"},children=[
        ctl("TextureRect","icon",[10,10],[64,64],props={"texture":icon}),
        label("Label","0",[78,0],[104,84],fs=32,halign="left",color="ffffff")])
shop = fill("Shop",[
   ctl("ColorRect","shade",[0,0],[1280,130],props={"color":[0,0,0,0.45]}),
   ctl("Button","back",[32,28],[200,76],props={"text":"_back","font_size":30,"style":"button","icon":"sprites/Menu_Ico/back.png"},connect=[on("pressed","_on_back_pressed")]),
   label("Title","_shop_title",[-250,24],[500,80],anchor=[0.5,0],fs=54,color="f2fbff"),
   ctl("Control","materials",[-1010,-120],[1000,84],anchor=[1,1],children=[
       stock("coins","sprites/HUD/coin.png",0),
       stock("metal","sprites/metal_shop.png",200),
       stock("plastic","sprites/plastic_shop.png",400),
       stock("rubber","sprites/rubber_shop.png",600),
       stock("gold","sprites/gold_shop.png",800)]),
], visible=False, script="Shop")

# ---------------- HUD ----------------
def ability(name, icon, pos, visible=True, children=None, text="", connect=None, font_size=18):
    return ctl("TextureButton",name,pos,[104,104],anchor=[1,0.5],visible=visible,
        props={"images":icon,"style":"round","text":text,"font_size":font_size},children=children or [],connect=connect)
hud = fill("HUD",[
   ctl("Panel","score",[-180,16],[360,60],anchor=[0.5,0],props={"style":"hud"},children=[
       label("Label","_score",[0,0],[360,60],fs=34,color="ffffff")]),
   ctl("Panel","HP",[20,16],[300,60],props={"style":"hud"},children=[
       ctl("TextureRect","icon",[10,8],[44,44],props={"texture":"sprites/HUD/coin.png"}),
       label("Label","_coins",[62,0],[230,60],fs=30,halign="left",color="ffd800")]),
   ctl("Button","pause",[-100,16],[80,80],anchor=[1,0],props={"style":"round","text":"_pause_key","font_size":34},
       connect=[on("pressed","_on_pause_pressed")]),
   ctl("TextureButton","left",[28,-228],[196,196],anchor=[0,1],props={"images":"sprites/HUD/left.png","flat":True},
       connect=[on("button_down","_on_left_button_down"),on("button_up","release_button_tween")]),
   ctl("TextureButton","right",[-224,-228],[196,196],anchor=[1,1],props={"images":"sprites/HUD/right.png","flat":True},
       connect=[on("button_down","_on_right_button_down"),on("button_up","release_button_tween")]),
   # The abilities stop with the tree: their timers and bars hold still while paused.
   ability("Scoreboost","sprites/HUD/boost.png",[-128,-250],children=[
       ctl("Panel","Panel",[0,0],[104,104],props={"style":"clear"},children=[
           ctl("ColorRect","bar",[0,0],[104,0],props={"color":"3eff00","blend":"sub"})]),
       label("count","0",[60,-6],[48,32],fs=22,color="3eff00"),
       ctl("Interpolator","Tween",connect=[on("tween_all_completed","Btween_completed","../..")],pause="stop"),
       ctl("Timer","hide_timer",props={"wait_time":5},connect=[on("timeout","hide_check","../..")],pause="stop"),
       ctl("Timer","check_timer",props={"wait_time":1},connect=[on("timeout","boost_check","../..")],pause="stop")],
       connect=[on("pressed","_on_Scoreboost_pressed")]),
   ability("Armor","sprites/HUD/armor.png",[-128,-250],visible=False,children=[
       ctl("Panel","Panel",[0,0],[104,104],props={"style":"clear"},children=[
           ctl("ColorRect","bar",[0,0],[104,0],props={"color":"3eff00","blend":"sub"})]),
       label("count","0",[60,-6],[48,32],fs=22,color="3eff00"),
       ctl("Interpolator","Tween",pause="stop"),
       ctl("Timer","timer",props={"wait_time":10},connect=[on("timeout","_on_Armor_timer_timeout","../..")],pause="stop")],
       connect=[on("pressed","_on_Armor_pressed")]),
   ability("Slow","sprites/HUD/slow.png",[-128,-136],visible=False,children=[
       ctl("Timer","timer",props={"wait_time":1},connect=[on("timeout","_on_slowmotimeout","../..")],pause="stop")],
       connect=[on("pressed","_on_slow_pressed")],font_size=26),
   ability("TM","sprites/HUD/tm.png",[-128,-22],visible=False,children=[
       ctl("Timer","timer",props={"wait_time":1},connect=[on("timeout","_on_TMtimeout","../..")],pause="stop")],
       connect=[on("pressed","_on_TM_pressed")],font_size=26),
   label("cont","3",[-100,-100],[200,200],anchor=[0.5,0.5],fs=140,color="ffffff",visible=False),
   ctl("Control","Items",[20,92],[360,400]),
   ctl("ColorRect","DeathTint",[0,0],[1280,720],props={"full_rect":True,"color":[0.55,0.0,0.02,0.0]}),
   ctl("Timer","cont_timer",props={"wait_time":1},connect=[on("timeout","continue_run")]),
   ctl("Panel","cdie",[-300,-170],[600,340],anchor=[0.5,0.5],props={"style":"panel"},visible=False,children=[
       label("Title","_continue_title",[0,20],[600,60],fs=40),
       label("Hint","_watch_video",[0,80],[600,40],fs=24,color=[1,1,1,0.7]),
       ctl("Button","continue",[150,140],[300,90],props={"style":"continue","text":"","font_size":34},children=[
           label("Label","_continue",[0,0],[300,90],fs=34)],connect=[on("pressed","_on_continue_pressed","../..")]),
       ctl("Button","pass",[200,250],[200,64],props={"style":"button","text":"_pass","font_size":24},connect=[on("pressed","_on_pass_pressed","../..")])]),
   ctl("Panel","die",[-320,-200],[640,400],anchor=[0.5,0.5],props={"style":"panel"},visible=False,children=[
       label("Title","_died",[0,20],[640,64],fs=44),
       label("coins","_coins",[0,90],[640,60],fs=36,color="ffd800"),
       ctl("Button","dooble",[170,160],[300,84],props={"style":"dooble","text":"","font_size":30},children=[
           label("Label","x2",[0,0],[300,84],fs=34)],connect=[on("pressed","_on_dooble_pressed","../..")]),
       ctl("Button","restart",[60,290],[240,84],props={"style":"button","text":"_restart","font_size":30},connect=[on("pressed","_on_restart_pressed","../..")]),
       ctl("Button","menu",[340,290],[240,84],props={"style":"button","text":"_menu","font_size":30},connect=[on("pressed","_on_menu_pressed","../..")])]),
   ctl("PopupMenu","pausemenu",[-220,-170],[440,340],anchor=[0.5,0.5],props={"style":"popup","items":[{"id":0,"text":"_resume"},{"id":1,"text":"_restart"},{"id":2,"text":"_menu"}]},
       connect=[on("id_pressed","_on_pausemenu_id_pressed"),on("popup_hide","_on_pausemenu_popup_hide")]),
   ctl("ClipPlayer","Clips",props={"clips":{
        "run":{"length":0.5,"tracks":[
            {"type":"property","target":".","property":"alpha","keys":[[0,0.0],[0.5,1.0]]}]},
        "die":{"length":1.0,"tracks":[
            {"type":"property","target":"DeathTint","property":"color","keys":[[0,[0.55,0.0,0.02,0.0]],[0.6,[0.55,0.0,0.02,0.45]],[1.0,[0.55,0.0,0.02,0.35]]]},
            {"type":"call","target":".","keys":[[0.7,"die_anim",[]]]}]},
        "warning":{"length":1.0,"tracks":[
            {"type":"property","target":"HP/Label","property":"color","keys":[[0,"ffd800"],[0.5,"ff2a2a"],[1.0,"ffd800"]]}]},
        "flick":{"length":0.6,"tracks":[
            {"type":"property","target":".","property":"alpha","keys":[[0,1.0],[0.15,0.3],[0.3,1.0],[0.45,0.3],[0.6,1.0]]}]}}},
       connect=[on("animation_finished","_on_Clips_animation_finished")]),
], visible=False, script="HUD", pause="process")
json.dump(menu, open(os.path.join(SCENES, 'ui/Menu.json'),'w'), indent=1)
json.dump(shop, open(os.path.join(SCENES, 'ui/Shop.json'),'w'), indent=1)
json.dump(hud, open(os.path.join(SCENES, 'ui/HUD.json'),'w'), indent=1)
