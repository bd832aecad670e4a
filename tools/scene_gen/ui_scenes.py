#!/usr/bin/env python3
"""Writes scene data under scenes/ (run after editing the layout here)."""
import json, os, sys
from prosthesis_rows import prosthesis_rows
SCENES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes')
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
   ctl("Button","low",[10,10],[84,60],props={"text":"_q_low","font_size":20,"style":"button"},connect=[on("pressed","_on_low_pressed","../../../../..")]),
   ctl("Button","medium",[102,10],[86,60],props={"text":"_q_medium","font_size":20,"style":"button"},connect=[on("pressed","_on_medium_pressed","../../../../..")]),
   ctl("Button","high",[196,10],[84,60],props={"text":"_q_high","font_size":20,"style":"button"},connect=[on("pressed","_on_high_pressed","../../../../..")]),
])
def open_clip(target):
    return {"open":{"length":0.25,"tracks":[
        {"type":"property","target":target,"property":"visible","step":True,"keys":[[0,False],[0.01,True]]},
        {"type":"property","target":target,"property":"alpha","keys":[[0,0.0],[0.25,1.0]]}]}}
graphics = ctl("TextureButton","graphics",[14,100],[72,72],script="SettingsButton",props={"flat":True},
   children=[quality_panel, ctl("ClipPlayer","Clips",props={"clips":open_clip("Panel")})],
   connect=[on("pressed","pressed",".")])
# Each icon has its name beside it; the panel grows to the left.
SETTINGS_LABEL_W = 190
graphics["props"]["position"] = [14 + SETTINGS_LABEL_W, 100]
settings_panel = ctl("Panel","Panel",[-6 - SETTINGS_LABEL_W,92],[100 + SETTINGS_LABEL_W,360],props={"style":"panel"},visible=False,children=[
   label("sound_name","_settings_sound",[14,12],[SETTINGS_LABEL_W - 8,72],fs=24,halign="right",color="e6f4ff"),
   label("graphics_name","_settings_graphics",[14,100],[SETTINGS_LABEL_W - 8,72],fs=24,halign="right",color="e6f4ff"),
   label("control_name","_settings_control",[14,188],[SETTINGS_LABEL_W - 8,72],fs=24,halign="right",color="e6f4ff"),
   label("back_name","_back",[14,276],[SETTINGS_LABEL_W - 8,72],fs=24,halign="right",color="e6f4ff"),
   ctl("TextureButton","sound",[14 + SETTINGS_LABEL_W,12],[72,72],props={"flat":True},connect=[on("pressed","sound_pressed","../../..")]),
   graphics,
   ctl("TextureButton","control",[14 + SETTINGS_LABEL_W,188],[72,72],props={"flat":True},connect=[on("pressed","control_pressed","../../..")]),
   ctl("TextureButton","back",[14 + SETTINGS_LABEL_W,276],[72,72],props={"flat":True,"images":"sprites/Menu_Ico/back.png"},connect=[on("pressed","_on_back_pressed","../..")]),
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
# The workshop. Its layout is centred (anchor 0.5) so that a wider screen adds
# room at the sides; the header band spans the whole width. Each part has its
# own function; the box market and its loot window add theirs in market_nodes.
# The prostheses' tiles follow the game's own table (name, craft kind), in its order.
PROSTHESES = prosthesis_rows()
TILE, TILE_STEP = 136, 146
SLOT, SLOT_STEP, SLOT_Y, SLOT_HIDDEN_Y = 160, 176, 430, 780
def shop_header():
    return [
       ctl("ColorRect","shade",[0,0],[1280,104],props={"color":[0,0,0,0.5],"fill_width":True}),
       ctl("Button","back",[24,16],[190,70],props={"text":"_back","font_size":28,"style":"button","icon":"sprites/Menu_Ico/back.png"},connect=[on("pressed","_on_back_pressed")]),
       label("Title","_shop_title",[-250,14],[500,76],anchor=[0.5,0],fs=50,color="f2fbff")]
def counter(name, icon, x, y=112):
    # Room for six digits at this size (a test measures it).
    return ctl("Panel",name,[x,y],[176,60],anchor=[0.5,0] if y else None,props={"style":"hud"},children=[
        ctl("TextureRect","icon",[6,8],[44,44],props={"texture":icon}),
        label("Label","0",[54,0],[116,60],fs=26,halign="left",color="ffffff")])
def shop_stock():
    x0, step = -628, 180
    mats = [("coin","sprites/coin_shop.png"),("metal","sprites/metal_shop.png"),("plastic","sprites/plastic_shop.png"),
            ("rubber","sprites/rubber_shop.png"),("gold","sprites/gold_shop.png")]
    return [
       ctl("Control","materials",[x0,112],[step*5-4,60],anchor=[0.5,0],children=[
           counter(n,i,k*step,0) for k,(n,i) in enumerate(mats)]),
       counter("Boost","sprites/boost_shop.png",x0+5*step),
       counter("Armor","sprites/armor_shop.png",x0+6*step)]
def list_toggle(frame, button, text, y, handler):
    return [
       ctl("Panel",frame,[-628,y],[250,92],anchor=[0.5,0],props={"style":"frame_"+frame.lower()}),
       ctl("Button",button,[-620,y+8],[234,76],anchor=[0.5,0],script="shop_button",fields={"frame":"../"+frame},
           props={"text":text,"font_size":28,"style":"button"},connect=[on("pressed",handler)])]
def price_row(name, x, y):
    return ctl("Control",name,[x,y],[164,44],visible=False,children=[
        ctl("TextureRect","UPicon",[0,2],[40,40]),
        ctl("RichTextLabel","RichText",[46,0],[118,44],props={"text":"","font_size":24,"halign":"left","valign":"center"})])
# Icon, what the row measures, then the value now and (in lime) after the upgrade.
def value_row(name, y):
    return ctl("Control",name,[20,y],[506,48],children=[
        ctl("TextureRect","UPicon",[0,2],[44,44]),
        label("Name","",[56,0],[250,48],fs=20,halign="left",color="9fb6c8"),
        ctl("RichTextLabel","RichText",[312,0],[194,48],props={"text":"","font_size":28,"halign":"left","valign":"center"})])
def description_panel():
    return ctl("Panel","Opisanie",[446,0],[546,500],script="Opisanie",visible=False,props={"style":"panel"},children=[
        label("Label","",[20,14],[506,160],fs=21,halign="left",valign="top",color="e6f4ff"),
        value_row("H1",178), value_row("H2",228),
        price_row("I1",20,284), price_row("I2",190,284), price_row("I3",360,284),
        price_row("I4",20,334), price_row("I5",190,334),
        # What the button would do now (equip, take off, not enough, top level).
        label("Hint","",[20,378],[506,26],fs=18,color="ffe077"),
        ctl("Button","action",[123,408],[300,76],props={"text":"_upgrade_obutton","font_size":30,"style":"play"},
            connect=[on("pressed","BuyAccess")])])
def item_tile(kind, icon, k, script, name_key):
    return ctl("TextureButton",kind,[(k%3)*TILE_STEP,(k//3)*TILE_STEP],[TILE,TILE],script=script,fields={"type":kind},
        props={"images":"sprites/Shop_Ico/%s.png"%icon,"style":"item","text":name_key,"font_size":18},
        connect=[on("pressed","showparam",".")])
def workshop_lists():
    upgrades = [item_tile(p,p,k,"UPbutton","_name_"+p) for k,(p,_) in enumerate(PROSTHESES)]
    crafts = [item_tile(c,p,k,"CRbutton","_name_"+p) for k,(p,c) in enumerate(PROSTHESES)]
    crafts.append(item_tile("Chip","Chip",len(PROSTHESES),"CRbutton","_name_Chip"))
    return list_toggle("Upgrade","UP_button","_upgrades_tab",196,"_on_UPbutton_pressed") + \
           list_toggle("Craft","CR_button","_craft_tab",300,"_on_CRbutton_pressed") + [
       ctl("Control","list",[-364,196],[992,500],anchor=[0.5,0],children=[
           ctl("Control","Upgrade",[0,0],[992,500],visible=False,children=upgrades+[description_panel()]),
           ctl("Control","Craft",[0,0],[992,500],visible=False,children=crafts+[description_panel()])])]
def slot_x(i): return -(4*SLOT+3*(SLOT_STEP-SLOT))//2 + i*SLOT_STEP
def chip_slots():
    slots = [ctl("Button","CHID%d"%i,[slot_x(i),SLOT_Y],[SLOT,SLOT],anchor=[0.5,0],script="Chip_button",fields={"type":i},
        props={"style":"slot","text":""},visible=(i==0),children=[
            ctl("TextureRect","socket",[8,8],[SLOT-16,SLOT-16],props={"texture":"sprites/Shop_Ico/slot.png"}),
            ctl("TextureRect","icon",[24,24],[SLOT-48,SLOT-48])],
        connect=[on("pressed","_pressed",".")]) for i in range(4)]
    def slide(i):
        x = slot_x(i)
        return {"type":"property","target":"CHID%d"%i,"property":"position","keys":[[0,[x,SLOT_Y]],[0.3,[x,SLOT_HIDDEN_Y]]]}
    hidechip = {"length":0.3,"tracks":[slide(i) for i in range(4)]}
    return slots + [ctl("ClipPlayer","Clips",props={"clips":{"hidechip":hidechip}})]
# The address of the game's store page is data of the gift node.
STORE_URL = "market://details?id=com.catstudio.catrun"
def rating_gift():
    window = ctl("Panel","main",[-504,92],[580,300],visible=False,props={"style":"popup"},children=[
        label("text","_rate",[24,18],[532,170],fs=21,halign="left",valign="top",color="e6f4ff"),
        ctl("Button","rate",[24,204],[290,76],props={"text":"_rate_b","font_size":28,"style":"play"},connect=[on("pressed","_on_rate_pressed","../../..")]),
        ctl("Button","later",[330,204],[226,76],props={"text":"_later","font_size":26,"style":"button"},connect=[on("pressed","_on_later_pressed","../../..")])])
    return [ctl("TextureButton","gift",[-100,14],[76,76],anchor=[1,0],fields={"store_url":STORE_URL},
        props={"images":"sprites/Shop_Ico/gift.png","flat":True},children=[window],connect=[on("pressed","_on_gift_pressed")])]
# ---------------- Box market and loot window (inside the Shop) ----------------
# The stand stands by the tunnel's left wall, in front of the shop's camera
# mark; on screen its lots run left to right along -z.
def n3(typ, name, pos=None, rot=None, props=None, children=None, script=None, fields=None, connect=None, visible=True):
    p=dict(props or {})
    if pos is not None: p["position"]=pos
    if rot is not None: p["rotation"]=rot
    n={"name":name,"type":typ}
    if p: n["props"]=p
    if children: n["children"]=children
    if script: n["script"]=script
    if fields: n["fields"]=fields
    if connect: n["connect"]=connect
    if not visible: n["visible"]=False
    return n
def mesh(name, desc, materials, pos=None, rot=None, visible=True):
    return n3("MeshInstance",name,pos,rot,props={"mesh":desc,"materials":materials},visible=visible)
def touch_area(name, size, centre, pos, script=None, fields=None, method=None, children=()):
    return n3("Area",name,pos,props={"layer":0,"mask":0,"monitoring":False,"pickable":True},script=script,fields=fields,
        children=[n3("Shape","shape",centre,props={"size":size})]+list(children),
        connect=[on("input_event",method,".." if script is None else ".")] if method else None)
TABLE_Y=0.42
LOTS=[  # (node name, type, boxes, price): each price has its icon sprites/BoxMarket_Ico/<price>.png
    ("metal","metal",3,100), ("plastic","plastic",3,200), ("rubber","rubber",3,300),
    ("gold","gold",3,500), ("random","random",3,500), ("armor","armor",2,1000)]
LOT_STEP=0.44
def lot_z(i): return round((len(LOTS)-1)/2*LOT_STEP - i*LOT_STEP, 3)
def shield_model():
    return mesh("model",{"parts":[
        {"prim":"cylinder","radius":0.17,"height":0.05,"segments":28,"caps":True,"rot":[0,0,90],"pos":[0,0.24,0]},
        {"prim":"torus","radius":0.17,"tube":0.025,"segments":28,"sides":8,"rot":[0,0,90],"pos":[0.01,0.24,0],"surface":1},
        {"prim":"box","size":[0.12,0.03,0.2],"pos":[0,0.03,0],"surface":1}]},["lot_armor","stand"])
# A tag on the table's front edge under each lot names what it sells with the
# icon that the stock counters use (the metal and random boxes' bands look alike,
# the rubber box's band is black).
def lot_tag(typ):
    return mesh("tag",{"prim":"plane","size":[0.22,0.22],"rot":[0,90,0]},["lot_tag_"+typ],pos=[0.335,-0.03,0],rot=[0,0,-90])
def lot(i, name, typ, count, price):
    return touch_area(name,[0.44,0.5,0.38],[0,0.28,0],[0,TABLE_Y+0.03,lot_z(i)],script="ShopBox",
        fields={"type":typ,"lot":count,"cost":price},method="_on_ShopBox_input_event",
        children=([shield_model()] if typ=="armor" else [])+[lot_tag(typ)])
half=(len(LOTS)*LOT_STEP)/2+0.12
stand=mesh("stand",{"parts":[
    {"prim":"box","size":[0.62,0.06,half*2],"pos":[0,TABLE_Y,0]},
    {"prim":"box","size":[0.66,0.03,half*2+0.04],"pos":[0,TABLE_Y+0.035,0],"surface":1},
    {"parts":[{"prim":"box","size":[0.05,TABLE_Y,0.05],"pos":[0.26,TABLE_Y/2,half-0.06]},
              {"prim":"box","size":[0.05,TABLE_Y,0.05],"pos":[-0.26,TABLE_Y/2,half-0.06]}],
     "repeat":{"count":2,"step":[0,0,-(half*2-0.12)]}},
    {"prim":"box","size":[0.04,1.2,half*2],"pos":[-0.32,TABLE_Y+0.6,0]},
    {"prim":"box","size":[0.05,0.04,half*2],"pos":[-0.3,TABLE_Y+1.2,0],"surface":1}]},
    ["stand","neon"])
board=mesh("board",{"parts":[
    {"prim":"box","size":[0.05,0.5,1.1],"pos":[0,0,0]},
    {"prim":"box","size":[0.06,0.54,1.14],"pos":[-0.01,0,0],"surface":1}]},["cost_board","neon"],pos=[-0.26,TABLE_Y+0.92,0])
cost_plane=mesh("CostPlane",{"prim":"plane","size":[1.0,0.42],"rot":[0,90,0]},["cost_plane"],pos=[-0.225,TABLE_Y+0.92,0],rot=[0,0,-90])
# The selected lot: a bright frame on the table and an arrow above the box.
marker=mesh("marker",{"parts":[
    {"parts":[{"prim":"box","size":[0.5,0.02,0.025],"pos":[0,0,0.2]}],"repeat":{"count":2,"step":[0,0,-0.4]}},
    {"parts":[{"prim":"box","size":[0.025,0.02,0.4],"pos":[0.25,0,0]}],"repeat":{"count":2,"step":[-0.5,0,0]}}]},
    ["lot_marker"],pos=[0.02,TABLE_Y+0.04,0],visible=False)
# Its own object, so that each glows within its own bounds.
marker["children"]=[mesh("arrow",{"prim":"cylinder","radius":0.07,"radius_top":0.0,"height":0.14,"segments":4,"caps":True,
    "rot":[180,0,0]},["lot_marker"],pos=[0,0.62,0])]
buy_z=-half-0.32
buy=touch_area("buy",[0.44,1.0,0.44],[0,0.5,0],[0.1,0,buy_z],method="_on_buy_input_event",children=[
    mesh("pedestal",{"parts":[
        {"prim":"cylinder","radius":0.16,"radius_top":0.13,"height":0.62,"segments":24,"caps":True,"pos":[0,0.31,0]},
        {"prim":"cylinder","radius":0.15,"height":0.08,"segments":24,"caps":True,"pos":[0,0.66,0],"surface":1},
        {"prim":"torus","radius":0.15,"tube":0.015,"segments":24,"sides":6,"pos":[0,0.62,0],"surface":2}]},
        ["stand","buy_button","neon"]),
    mesh("icon",{"prim":"plane","size":[0.34,0.34],"rot":[0,90,0]},["buy_icon"],pos=[0.05,0.95,0],rot=[0,0,-90])])
box_market = n3("Node3D","box_market",[-1.85,0,1.0],props={"scale":[0.72,0.72,0.72]},script="box_market",
    children=[stand,board,cost_plane,marker]+[lot(i,*l) for i,l in enumerate(LOTS)]+[buy])

def loot_slot(n, x):
    return ctl("Panel","loot%d"%n,[x,-196],[250,290],anchor=[0.5,0.5],props={"style":"loot%d"%n},visible=False,children=[
        ctl("TextureRect","icon",[61,22],[128,128]),
        label("amount","",[0,152],[250,56],fs=44,color="ffe077"),
        label("name","",[0,208],[250,48],fs=26,color="eef6fa"),
        ctl("Button","Loot%dButton"%n,[0,0],[250,290],props={"flat":True,"text":""},
            connect=[on("pressed","_on_Loot%dButton_pressed"%n,"../../box_market")])])
def take_button(name, x, style, method, text):
    return ctl("Button",name,[x,132],[320,92],anchor=[0.5,0.5],props={"style":style,"text":"","font_size":32},visible=False,
        children=[label("Label",text,[0,0],[320,92],fs=32)],connect=[on("pressed",method,"../box_market")])
loot_window = [
    fill("loot",[
        ctl("ColorRect","shade",[0,0],[1280,720],props={"full_rect":True,"color":[0.0,0.01,0.03,0.72]}),
        ctl("Panel","frame",[-470,-300],[940,580],anchor=[0.5,0.5],props={"style":"panel"}),
        ctl("Label","Label",[-470,-290],[940,80],anchor=[0.5,0.5],
            props={"text":"_currenttype","font_size":40,"halign":"center","valign":"center","color":"f2fbff"}),
        # An empty box: a small window with the box's picture, faded.
        ctl("TextureRect","empty",[-64,-116],[128,128],anchor=[0.5,0.5],visible=False,
            props={"texture":"sprites/random_shop.png","modulate":[1,1,1,0.45]})],
        visible=False, script="loot_window"),
    loot_slot(1,-405), loot_slot(2,-125), loot_slot(3,155),
    take_button("just_take",-340,"button","_on_just_take_pressed","_pickup_button"),
    take_button("x2_take",20,"x2_take","_on_x2_take_pressed","_pick_x2"),
    label("X2text","_x2_hint",[-470,234],[940,40],anchor=[0.5,0.5],fs=24,color="ffe077",visible=False),
]
loot_window[0]["props"]["mouse_filter"]="stop"
def market_nodes():
    return [box_market] + loot_window
# The chip row stands below the lists, so that an opening list takes the touches
# while the row slides away. The market comes last: its loot window lies over
# everything else of the shop, so that while it is open nothing under it
# takes a finger.
shop = fill("Shop", shop_header() + shop_stock() + chip_slots() + workshop_lists() + rating_gift() + market_nodes(),
   visible=False, script="Shop")

# ---------------- HUD ----------------
def ability(name, icon, pos, visible=True, children=None, text="", connect=None, font_size=18):
    return ctl("TextureButton",name,pos,[104,104],anchor=[1,0.5],visible=visible,
        props={"images":icon,"style":"round","text":text,"font_size":font_size},children=children or [],connect=connect)
hud = fill("HUD",[
   ctl("Panel","score",[-180,16],[360,60],anchor=[0.5,0],props={"style":"hud"},children=[
       label("Label","_score",[0,0],[360,60],fs=34,color="ffffff")]),
   ctl("Panel","HP",[20,16],[300,60],props={"style":"hud"},children=[
       ctl("TextureRect","icon",[10,8],[44,44],props={"texture":"sprites/HUD/coin.png"}),
       label("Label","_coins",[62,0],[230,60],fs=30,halign="left",color="ffd800"),
       ctl("Interpolator","Bump")]),
   ctl("Button","pause",[-100,16],[80,80],anchor=[1,0],props={"style":"round","text":"_pause_key","font_size":34},
       connect=[on("pressed","_on_pause_pressed")]),
   ctl("TextureButton","left",[28,-228],[196,196],anchor=[0,1],props={"images":"sprites/HUD/left.png","flat":True},
       connect=[on("button_down","_on_left_button_down"),on("button_up","release_button_tween")]),
   ctl("TextureButton","right",[-224,-228],[196,196],anchor=[1,1],props={"images":"sprites/HUD/right.png","flat":True},
       connect=[on("button_down","_on_right_button_down"),on("button_up","release_button_tween")]),
   # The abilities stop with the tree: their timers and bars hold still while paused.
   ability("Scoreboost","sprites/HUD/boost.png",[-128,-250],children=[
       ctl("Panel","Panel",[2,2],[100,100],props={"style":"clear"},children=[
           ctl("ColorRect","bar",[0,0],[100,0],props={"color":"3eff00","blend":"sub","clip_radius":38})]),
       label("count","0",[60,-6],[48,32],fs=22,color="3eff00"),
       ctl("Interpolator","Tween",connect=[on("tween_all_completed","Btween_completed","../..")],pause="stop"),
       ctl("Timer","hide_timer",props={"wait_time":5},connect=[on("timeout","hide_check","../..")],pause="stop")],
       connect=[on("pressed","_on_Scoreboost_pressed")]),
   # The boost's check outlives its button: a boost pressed during the sweep
   # that takes the button away must still end at its mark.
   ctl("Timer","boost_check_timer",props={"wait_time":1},connect=[on("timeout","boost_check")],pause="stop"),
   ability("Armor","sprites/HUD/armor.png",[-128,-250],visible=False,children=[
       ctl("Panel","Panel",[2,2],[100,100],props={"style":"clear"},children=[
           ctl("ColorRect","bar",[0,0],[100,0],props={"color":"3eff00","blend":"sub","clip_radius":38})]),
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
   ctl("Control","Items",[20,132],[360,400]),
   ctl("ColorRect","DeathTint",[0,0],[1280,720],props={"full_rect":True,"color":[0.55,0.0,0.02,0.0]}),
   ctl("Timer","cont_timer",props={"wait_time":1},connect=[on("timeout","continue_run")]),
   ctl("Panel","cdie",[-300,-170],[600,340],anchor=[0.5,0.5],props={"style":"panel"},visible=False,children=[
       label("Title","_continue_title",[0,20],[600,60],fs=40),
       label("Hint","_watch_video",[0,80],[600,40],fs=24,color=[1,1,1,0.7]),
       ctl("Button","continue",[150,140],[300,90],props={"style":"continue","text":"","font_size":34},children=[
           label("Label","_continue",[0,0],[300,90],fs=34)],connect=[on("pressed","_on_continue_pressed","../..")]),
       ctl("Button","pass",[200,250],[200,64],props={"style":"button","text":"_pass","font_size":24},connect=[on("pressed","_on_pass_pressed","../..")])]),
   # The end of the run: what it scored against the best, its coins, the
   # offer to double them for a video, and the ways out.
   ctl("Panel","die",[-340,-236],[680,472],anchor=[0.5,0.5],props={"style":"panel"},visible=False,children=[
       label("Title","_died",[0,14],[680,56],fs=40),
       label("score","_score",[0,70],[680,64],fs=48,color="ffffff"),
       label("best","_best_score",[0,132],[680,40],fs=26,color="9fb6c8"),
       label("coins","_coins",[0,176],[680,52],fs=34,color="ffd800"),
       ctl("Button","dooble",[120,236],[440,100],props={"style":"dooble","text":"","font_size":30},children=[
           ctl("TextureRect","video",[22,22],[56,56],props={"texture":"sprites/HUD/video.png"}),
           label("Label","x2",[84,0],[100,100],fs=46),
           label("What","_double_coins",[184,10],[240,80],fs=24,halign="left",color="d8fff0")],
           connect=[on("pressed","_on_dooble_pressed","../..")]),
       ctl("Button","restart",[70,362],[250,84],props={"style":"button","text":"_restart","font_size":30},connect=[on("pressed","_on_restart_pressed","../..")]),
       ctl("Button","menu",[360,362],[250,84],props={"style":"button","text":"_menu","font_size":30},connect=[on("pressed","_on_menu_pressed","../..")])]),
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
