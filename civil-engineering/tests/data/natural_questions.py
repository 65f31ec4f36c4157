#!/usr/bin/env python3
"""Natural questions over every capability, and how many of them a reader reads whole.

    python3 natural_questions.py CIVIL_SOLVE [--save FILE] [--compare FILE] [--show N]
    python3 natural_questions.py --jsonl OUT
    python3 natural_questions.py CIVIL_SOLVE --inc natural_questions.inc

Each question below was written as users write them (terse "Q=6 m3/s b=2 m",
sentences, data lists with colons and semicolons, units in brackets,
separators before the asked result), three for each of the model's 88
capabilities, before the reader's statements were parsed whole. Each names
the values it states, with their units as written; the script turns both
those and the values a reply places into SI with its own table of units,
without the reader's code.

A question reads whole when the reply is SOLVED on its capability with
exactly the stated inputs, each holding its stated value. The script asks
every question through CIVIL_SOLVE ({"ask": ...} a line) and prints the
counts: questions read whole, SOLVED, those whose stated inputs are all
placed as stated (whatever else the reading doubts), values placed as stated,
values placed that differ. --save writes the keys of the questions read whole; --compare
lists those read whole in an earlier run (FILE) that are not now. --jsonl
writes the questions with their SI values; --inc writes them as the table of
civil_natural_questions_test.cpp, each marked with whether CIVIL_SOLVE reads it
whole: the floor the test keeps (the values are this script's, the marks a
measure of the reader).
"""

import argparse
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from statement_fuzz import ask_all  # noqa: E402  (one line a question, one reply a line)

QUESTIONS = []
# fmt: off
QUESTIONS += [
# ---- foundations
("coulomb_active_thrust", "Coulomb active thrust phi=32 deg delta=20 deg beta=10 deg gamma=18 kN/m3 H=6 m", {"phi": 32, "delta": 20, "beta": 10, "gam": "18 kN/m^3", "H": "6 m"}),
("coulomb_active_thrust", "A 5 m high retaining wall with a rough back (wall friction angle 18 degrees) retains sand with a friction angle of 34 degrees and a unit weight of 19 kN/m³; the backfill slopes up at 12 degrees. Find the Coulomb active thrust.", {"H": "5 m", "delta": 18, "phi": 34, "gam": "19 kN/m^3", "beta": 12}),
("coulomb_active_thrust", "Coulomb active thrust on a wall: friction angle 30°, wall friction angle 20°, backfill slope angle 0°, unit weight 18 kN/m^3, wall height 4 m.", {"phi": 30, "delta": 20, "beta": 0, "gam": "18 kN/m^3", "H": "4 m"}),
("coulomb_passive_thrust", "coulomb passive thrust phi=30 delta=15 beta=0 unit weight=18 kN/m3 H=2 m", {"phi": 30, "delta": 15, "beta": 0, "gam": "18 kN/m^3", "H": "2 m"}),
("coulomb_passive_thrust", "Estimate the Coulomb passive thrust on a 3 m high wall; the soil has a friction angle of 35 degrees and a unit weight of 19 kN/m^3, the wall friction angle is 17 degrees and the backfill slope is 0 degrees.", {"H": "3 m", "phi": 35, "gam": "19 kN/m^3", "delta": 17, "beta": 0}),
("coulomb_passive_thrust", "Passive thrust (Coulomb) - friction angle: 28°; wall friction angle: 14°; backfill slope: 5°; unit weight: 17.5 kN/m³; height: 2.5 m.", {"phi": 28, "delta": 14, "beta": 5, "gam": "17.5 kN/m^3", "H": "2.5 m"}),
("rankine_active_thrust", "rankine active thrust phi 30 gam 18 kN/m3 H 6 m", {"phi": 30, "gam": "18 kN/m^3", "H": "6 m"}),
("rankine_active_thrust", "A 4 m high wall retains a cohesionless backfill with a friction angle of 32° and a unit weight of 17 kN/m³. What is the Rankine active thrust per metre?", {"H": "4 m", "phi": 32, "gam": "17 kN/m^3"}),
("rankine_active_thrust", "Friction angle = 28 degrees, unit weight = 18.5 kN/m^3, wall height = 5 m, uniform surcharge = 10 kPa; find the active thrust (Rankine).", {"phi": 28, "gam": "18.5 kN/m^3", "H": "5 m", "q": "10 kPa"}),
("rankine_passive_thrust", "Rankine passive thrust with friction angle 32 deg, unit weight 18 kN/m3, height 2 m", {"phi": 32, "gam": "18 kN/m^3", "H": "2 m"}),
("rankine_passive_thrust", "What is the Rankine passive thrust on a wall 1.5 m high in soil with a friction angle of 30° and a unit weight of 19 kN/m3?", {"H": "1.5 m", "phi": 30, "gam": "19 kN/m^3"}),
("rankine_passive_thrust", "Rankine passive: phi = 35°, gamma = 20 kN/m^3, H = 3 m, c = 5 kPa", {"phi": 35, "gam": "20 kN/m^3", "H": "3 m", "c": "5 kPa"}),
("stress_below_circular_load", "stress below circular load q=100 kPa a=2 m z=2 m", {"q": "100 kPa", "a": "2 m", "z": "2 m"}),
("stress_below_circular_load", "A circular loaded area of radius 6 m applies a pressure of 120 kPa to the ground. What is the vertical stress increase 4 m below its centre?", {"a": "6 m", "q": "120 kPa", "z": "4 m"}),
("stress_below_circular_load", "Vertical stress below the centre of a loaded circle: pressure = 150 kPa, radius = 2.5 m, depth = 5 m.", {"q": "150 kPa", "a": "2.5 m", "z": "5 m"}),
("stress_below_rectangular_load", "stress below rectangular load q=200 kPa B=2 m L=3 m z=4 m", {"q": "200 kPa", "B": "2 m", "L": "3 m", "z": "4 m"}),
("stress_below_rectangular_load", "A rectangular footing 3 m wide and 4 m long carries a uniform pressure of 150 kPa. Find the vertical stress increase at a depth of 2 m below its corner.", {"B": "3 m", "L": "4 m", "q": "150 kPa", "z": "2 m", "position": "corner"}),
("stress_below_rectangular_load", "Newmark: rectangle width 2 m, length 5 m, pressure 100 kPa, depth 3 m, point below the centre. Stress increase?", {"B": "2 m", "L": "5 m", "q": "100 kPa", "z": "3 m", "position": "centre"}),
("stress_below_strip_load", "strip load q=100 kPa B=2 m z=3 m vertical stress", {"q": "100 kPa", "B": "2 m", "z": "3 m"}),
("stress_below_strip_load", "A 2.5 m wide strip load applies 180 kPa. What is the vertical stress 2 m below its centreline?", {"B": "2.5 m", "q": "180 kPa", "z": "2 m"}),
("stress_below_strip_load", "Stress below a strip load - pressure 80 kPa, strip width 3 m, depth 4 m, offset from the centreline 1.5 m.", {"q": "80 kPa", "B": "3 m", "z": "4 m", "x": "1.5 m"}),
("strip_footing_bearing_capacity", "strip footing bearing capacity c=10 kPa phi=30 gam=18 kN/m3 B=1.5 m Df=1 m", {"c": "10 kPa", "phi": 30, "gam": "18 kN/m^3", "B": "1.5 m", "Df": "1 m"}),
("strip_footing_bearing_capacity", "A strip footing 2 m wide is founded at a depth of 1.2 m in a soil with cohesion 15 kPa, friction angle 28° and unit weight 18.5 kN/m³. Find the ultimate bearing capacity.", {"B": "2 m", "Df": "1.2 m", "c": "15 kPa", "phi": 28, "gam": "18.5 kN/m^3"}),
("strip_footing_bearing_capacity", "Bearing capacity of a strip footing. c = 0 kPa; friction angle = 35 deg; unit weight = 19 kN/m^3; width = 1.8 m; depth = 1.0 m; FS = 3.", {"c": "0 kPa", "phi": 35, "gam": "19 kN/m^3", "B": "1.8 m", "Df": "1.0 m", "FS": 3}),
("terzaghi_bearing_capacity", "Terzaghi c=20 kPa gam=18 kN/m3 B=2 m Df=1.5 m Nc=37.16 Nq=22.46 Ngamma=19.13 square footing", {"c": "20 kPa", "gam": "18 kN/m^3", "B": "2 m", "Df": "1.5 m", "Nc": 37.16, "Nq": 22.46, "Ngamma": 19.13, "shape": "square"}),
("terzaghi_bearing_capacity", "Using Terzaghi's factors Nc = 25.1, Nq = 12.7 and Ngamma = 9.7, find the bearing capacity of a 1.5 m wide strip footing at a depth of 1 m in soil with a cohesion of 15 kPa and a unit weight of 17 kN/m3.", {"Nc": 25.1, "Nq": 12.7, "Ngamma": 9.7, "B": "1.5 m", "shape": "strip", "Df": "1 m", "c": "15 kPa", "gam": "17 kN/m^3"}),
("terzaghi_bearing_capacity", "Terzaghi bearing capacity for a circular footing: diameter 2.5 m, embedment depth 1.2 m, cohesion 10 kPa, unit weight 18 kN/m^3, Nc 30.1, Nq 18.4, Ngamma 15.1", {"shape": "circular", "B": "2.5 m", "Df": "1.2 m", "c": "10 kPa", "gam": "18 kN/m^3", "Nc": 30.1, "Nq": 18.4, "Ngamma": 15.1}),
# ---- groundwater
("cooper_jacob_analysis", "Cooper-Jacob: times = [10, 20, 50, 100, 200, 500] min, drawdowns = [0.62, 0.79, 1.02, 1.19, 1.36, 1.59] m, Q = 2000 m3/d, r = 50 m", {"times": [10, 20, 50, 100, 200, 500], "drawdowns": [0.62, 0.79, 1.02, 1.19, 1.36, 1.59], "Q": "2000 m^3/d", "r": "50 m"}),
("cooper_jacob_analysis", "A well pumped at 1500 m^3/d is observed 30 m away. The drawdowns were [0.5, 0.7, 0.95, 1.15] m at times of [10, 30, 100, 300] minutes. Find the transmissivity and storativity by Cooper-Jacob.", {"Q": "1500 m^3/d", "r": "30 m", "drawdowns": [0.5, 0.7, 0.95, 1.15], "times": [10, 30, 100, 300]}),
("cooper_jacob_analysis", "Cooper Jacob analysis - pumping rate 3000 m3/day; observation well distance 60 m; times (min): [5, 10, 20, 50, 100]; drawdowns (m): [0.4, 0.55, 0.7, 0.9, 1.05].", {"Q": "3000 m^3/d", "r": "60 m", "times": [5, 10, 20, 50, 100], "drawdowns": [0.4, 0.55, 0.7, 0.9, 1.05]}),
("darcy_flow_layered_soil", "darcy layered soil H=[2,3] K=[1e-5,2e-6] A=10 m2 dh=1.5 m", {"H": [2, 3], "K": [1e-5, 2e-6], "A": "10 m^2", "dh": "1.5 m"}),
("darcy_flow_layered_soil", "Water flows through soil layers with thicknesses of [1.5, 2, 1] m and hydraulic conductivities of [2e-5, 5e-7, 1e-4] m/s. The area is 50 m² and the head difference 3 m. Find the flow rate.", {"H": [1.5, 2, 1], "K": [2e-5, 5e-7, 1e-4], "A": "50 m^2", "dh": "3 m"}),
("darcy_flow_layered_soil", "Layered soil Darcy flow. Thicknesses: [1, 2] m. Conductivities: [1e-4, 1e-6] m/s. Cross-section area: 20 m^2. Head difference: 2 m.", {"H": [1, 2], "K": [1e-4, 1e-6], "A": "20 m^2", "dh": "2 m"}),
("dupuit_flow_with_recharge", "Dupuit recharge K=10 m/d h1=12 m h2=9 m L=600 m W=300 mm/yr", {"K": "10 m/d", "h1": "12 m", "h2": "9 m", "L": "600 m", "W": "300 mm/yr"}),
("dupuit_flow_with_recharge", "Two rivers 800 m apart bound an unconfined aquifer with a hydraulic conductivity of 15 m/day. The first head is 10 m and the second head 8 m, and the recharge is 250 mm/yr. Where is the groundwater divide?", {"L": "800 m", "K": "15 m/d", "h1": "10 m", "h2": "8 m", "W": "250 mm/yr"}),
("dupuit_flow_with_recharge", "Dupuit flow with recharge: hydraulic conductivity = 5e-5 m/s, first head = 15 m, second head = 12 m, distance between the water bodies = 1000 m, recharge rate = 0.5 mm/d.", {"K": "5e-5 m/s", "h1": "15 m", "h2": "12 m", "L": "1000 m", "W": "0.5 mm/d"}),
("falling_head_permeability", "falling head d=10 mm D=75 mm L=150 mm h1=100 cm h2=60 cm t=600 s", {"d": "10 mm", "D": "75 mm", "L": "150 mm", "h1": "100 cm", "h2": "60 cm", "t": "600 s"}),
("falling_head_permeability", "In a falling-head test the sample is 100 mm in diameter and 120 mm long and the standpipe diameter is 12 mm. The head fell from an initial head of 90 cm to a final head of 50 cm in 8 minutes. Find the permeability.", {"D": "100 mm", "L": "120 mm", "d": "12 mm", "h1": "90 cm", "h2": "50 cm", "t": "8 min"}),
("falling_head_permeability", "Falling head permeability: standpipe diameter 8 mm; sample diameter 70 mm; sample length 140 mm; initial head 1.2 m; final head 0.7 m; elapsed time 15 min.", {"d": "8 mm", "D": "70 mm", "L": "140 mm", "h1": "1.2 m", "h2": "0.7 m", "t": "15 min"}),
("theis_drawdown", "Theis drawdown Q=2500 m3/d T=500 m2/d S=0.0002 r=100 m t=24 h", {"Q": "2500 m^3/d", "T": "500 m^2/d", "S": 0.0002, "r": "100 m", "t": "24 h"}),
("theis_drawdown", "A well pumps 0.03 m³/s from a confined aquifer with a transmissivity of 0.005 m²/s and a storativity of 0.0001. What is the drawdown 150 m away after 2 days?", {"Q": "0.03 m^3/s", "T": "0.005 m^2/s", "S": 0.0001, "r": "150 m", "t": "2 d"}),
("theis_drawdown", "Theis - pumping rate: 1800 m^3/day; transmissivity: 300 m^2/day; storage coefficient: 0.0005; distance: 80 m; time: 12 h. Drawdown?", {"Q": "1800 m^3/d", "T": "300 m^2/d", "S": 0.0005, "r": "80 m", "t": "12 h"}),
("thiem_confined_transmissivity", "Thiem confined Q=2500 m3/d r1=15 m r2=60 m s1=2.8 m s2=1.1 m", {"Q": "2500 m^3/d", "r1": "15 m", "r2": "60 m", "s1": "2.8 m", "s2": "1.1 m"}),
("thiem_confined_transmissivity", "A confined aquifer is pumped at 2000 m3/day. The drawdown is 3.2 m in an observation well 10 m away and 1.4 m in another well 50 m away. Find the transmissivity.", {"Q": "2000 m^3/d", "s1": "3.2 m", "r1": "10 m", "s2": "1.4 m", "r2": "50 m"}),
("thiem_confined_transmissivity", "Thiem confined transmissivity - pumping rate = 0.03 m^3/s; first distance = 20 m; first drawdown = 2.1 m; second distance = 100 m; second drawdown = 0.9 m; aquifer thickness = 25 m.", {"Q": "0.03 m^3/s", "r1": "20 m", "s1": "2.1 m", "r2": "100 m", "s2": "0.9 m", "b": "25 m"}),
("thiem_unconfined_conductivity", "h2 = 30.2 m at r2 = 80 m, h1 = 28.1 m at r1 = 20 m, Q = 1200 m3/d - unconfined steady pumping test", {"h2": "30.2 m", "r2": "80 m", "h1": "28.1 m", "r1": "20 m", "Q": "1200 m^3/d"}),
("thiem_unconfined_conductivity", "A well in an unconfined aquifer is pumped at 1500 m³/day. The first observation well is 20 m away with a saturated thickness of 18.2 m and the second is 80 m away with a saturated thickness of 19.6 m. Find the hydraulic conductivity.", {"Q": "1500 m^3/d", "r1": "20 m", "h1": "18.2 m", "r2": "80 m", "h2": "19.6 m"}),
("thiem_unconfined_conductivity", "Thiem unconfined: Q = 0.02 m^3/s; r1 = 15 m; r2 = 60 m; h1 = 20.5 m; h2 = 22.0 m.", {"Q": "0.02 m^3/s", "r1": "15 m", "r2": "60 m", "h1": "20.5 m", "h2": "22.0 m"}),
("well_field_drawdown", "Well field drawdown with well x = [0, 200], well y = [0, 0], pumping rates = [2000, 1500] m3/day, T = 400 m2/d, S = 0.0003, t = 5 d, point x = 100 m, point y = 50 m", {"wx": [0, 200], "wy": [0, 0], "Qs": [2000, 1500], "T": "400 m^2/d", "S": 0.0003, "t": "5 d", "x0": "100 m", "y0": "50 m"}),
("well_field_drawdown", "Superposition drawdown: well x coordinates [0, 150, 300], well y coordinates [0, 0, 0], pumping rates [1000, 1200, 800] m^3/d, transmissivity 600 m^2/d, storativity 0.0002, time 3 days, point x 150 m and point y 80 m.", {"wx": [0, 150, 300], "wy": [0, 0, 0], "Qs": [1000, 1200, 800], "T": "600 m^2/d", "S": 0.0002, "t": "3 d", "x0": "150 m", "y0": "80 m"}),
("well_field_drawdown", "well field: wx=[0,100] wy=[0,100] Qs=[1500,1500] T=0.005 m2/s S=1e-4 t=2 d x0=50 m y0=50 m drawdown", {"wx": [0, 100], "wy": [0, 100], "Qs": [1500, 1500], "T": "0.005 m^2/s", "S": 0.0001, "t": "2 d", "x0": "50 m", "y0": "50 m"}),
]
# fmt: off
QUESTIONS += [
# ---- hydrology
("design_return_period_for_risk", "risk=0.1 n=50 years design return period", {"R": 0.1, "n": 50}),
("design_return_period_for_risk", "What return period should a culvert be designed for if we accept a 10 % risk of exceedance during a design life of 25 years?", {"R": 0.1, "n": 25}),
("design_return_period_for_risk", "Design return period - acceptable risk: 5 %; design life: 100 years.", {"R": 0.05, "n": 100}),
("flood_exceedance_risk", "flood exceedance risk T=100 years n=50 years", {"T": 100, "n": 50}),
("flood_exceedance_risk", "What is the risk that a flood with a return period of 50 years is exceeded at least once in a design life of 20 years?", {"T": 50, "n": 20}),
("flood_exceedance_risk", "Risk of exceedance: return period = 200 yr; design life = 30 yr.", {"T": 200, "n": 30}),
("green_ampt_infiltration", "Green-Ampt K=10.9 mm/h psi=110.1 mm dtheta=0.247 t=1 h", {"K": "10.9 mm/h", "psi": "110.1 mm", "dtheta": 0.247, "t": "1 h"}),
("green_ampt_infiltration", "For a loam with a saturated hydraulic conductivity of 13.2 mm/h, a wetting-front suction head of 89 mm and a moisture deficit of 0.3, find the Green-Ampt cumulative infiltration after 2 hours of ponding.", {"K": "13.2 mm/h", "psi": "89 mm", "dtheta": 0.3, "t": "2 h"}),
("green_ampt_infiltration", "Green Ampt infiltration: K = 5 mm/h; suction head = 150 mm; moisture deficit = 0.25; time = 45 min.", {"K": "5 mm/h", "psi": "150 mm", "dtheta": 0.25, "t": "45 min"}),
("gumbel_design_flood", "Gumbel design flood T=100 yr peaks=[420, 380, 510, 290, 640, 455, 370, 520, 600, 330]", {"T": 100, "peaks": [420, 380, 510, 290, 640, 455, 370, 520, 600, 330]}),
("gumbel_design_flood", "The annual maximum discharges at a station were [420, 380, 510, 290, 640, 455, 370, 520] m3/s. Estimate the flood with a return period of 50 years by Gumbel's method.", {"peaks": [420, 380, 510, 290, 640, 455, 370, 520], "T": 50}),
("gumbel_design_flood", "Gumbel (EV1) design flood - annual maximum discharges (m^3/s): [250, 310, 190, 420, 360, 280]; return period: 25 years.", {"peaks": [250, 310, 190, 420, 360, 280], "T": 25}),
("horton_infiltration", "Horton f0=75 mm/h fc=10 mm/h k=4 1/h t=1 h", {"f0": "75 mm/h", "fc": "10 mm/h", "k": "4 1/h", "t": "1 h"}),
("horton_infiltration", "In Horton's equation the initial infiltration capacity is 60 mm/h, the final capacity 8 mm/h and the decay constant 3 per hour. What is the infiltration rate after 30 minutes?", {"f0": "60 mm/h", "fc": "8 mm/h", "k": "3 1/h", "t": "30 min"}),
("horton_infiltration", "Horton infiltration - initial rate: 100 mm/h; final rate: 15 mm/h; decay constant: 5 /h; time: 2 h.", {"f0": "100 mm/h", "fc": "15 mm/h", "k": "5 1/h", "t": "2 h"}),
("kirpich_time_of_concentration", "S = 0.03, L = 1200 m -> Kirpich time of concentration", {"S": 0.03, "L": "1200 m"}),
("kirpich_time_of_concentration", "What is the Kirpich time of concentration for a catchment whose longest flow path is 2.5 km long with an average slope of 0.015?", {"L": "2.5 km", "S": 0.015}),
("kirpich_time_of_concentration", "Kirpich tc: flow length 900 m, slope 2 %", {"L": "900 m", "S": 0.02}),
("kling_gupta_efficiency", "KGE obs=[12,30,55,41,22,15] sim=[10,34,50,44,20,17]", {"obs": [12, 30, 55, 41, 22, 15], "sim": [10, 34, 50, 44, 20, 17]}),
("kling_gupta_efficiency", "Compute the Kling-Gupta efficiency of a model whose simulated values are [5, 9, 14, 11, 7] against observed values of [6, 10, 13, 12, 6].", {"sim": [5, 9, 14, 11, 7], "obs": [6, 10, 13, 12, 6]}),
("kling_gupta_efficiency", "Kling Gupta efficiency - observed: [1.2, 3.4, 2.2, 5.1]; simulated: [1.0, 3.8, 2.0, 4.7].", {"obs": [1.2, 3.4, 2.2, 5.1], "sim": [1.0, 3.8, 2.0, 4.7]}),
("log_pearson_iii_design_flood", "log pearson III T=100 yr annual maxima=[420,380,510,290,640,455,370,520,600,330,880,410]", {"T": 100, "peaks": [420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 410]}),
("log_pearson_iii_design_flood", "Using log-Pearson type III, estimate the flood for a return period of 100 years from the annual maxima [420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 410] m3/s.", {"T": 100, "peaks": [420, 380, 510, 290, 640, 455, 370, 520, 600, 330, 880, 410]}),
("log_pearson_iii_design_flood", "Log Pearson III design flood: peaks = [150, 210, 180, 320, 260, 190, 240, 400]; return period = 50 years.", {"peaks": [150, 210, 180, 320, 260, 190, 240, 400], "T": 50}),
("muskingum_routing", "Muskingum inflow=[10,30,68,50,40,31,23,15,10] K=12 h X=0.2 dt=6 h", {"inflow": [10, 30, 68, 50, 40, 31, 23, 15, 10], "K": "12 h", "X": 0.2, "dt": "6 h"}),
("muskingum_routing", "Route the inflow hydrograph [20, 50, 90, 70, 45, 30, 20] m3/s through a reach with a storage constant of 10 h and a weighting factor of 0.25, using a routing interval of 5 h.", {"inflow": [20, 50, 90, 70, 45, 30, 20], "K": "10 h", "X": 0.25, "dt": "5 h"}),
("muskingum_routing", "Muskingum routing - inflow: [5, 15, 40, 30, 20, 10, 5]; storage constant: 8 h; weighting factor: 0.15; interval: 4 h; initial outflow: 5 m^3/s.", {"inflow": [5, 15, 40, 30, 20, 10, 5], "K": "8 h", "X": 0.15, "dt": "4 h", "O1": "5 m^3/s"}),
("nash_sutcliffe_efficiency", "NSE obs=[12,30,55,41,22,15] sim=[10,34,50,44,20,17]", {"obs": [12, 30, 55, 41, 22, 15], "sim": [10, 34, 50, 44, 20, 17]}),
("nash_sutcliffe_efficiency", "The observed flows were [3.1, 5.6, 8.2, 6.0, 4.4] and the simulated flows [2.9, 6.1, 7.5, 6.3, 4.0]. What is the Nash-Sutcliffe efficiency?", {"obs": [3.1, 5.6, 8.2, 6.0, 4.4], "sim": [2.9, 6.1, 7.5, 6.3, 4.0]}),
("nash_sutcliffe_efficiency", "Nash-Sutcliffe efficiency: observed = [10, 20, 30]; simulated = [12, 18, 29]", {"obs": [10, 20, 30], "sim": [12, 18, 29]}),
("phi_index", "phi index rain=[4,9,18,12,3,1] mm dt=1 h R=20 mm", {"rain": [4, 9, 18, 12, 3, 1], "dt": "1 h", "R": "20 mm"}),
("phi_index", "A storm produced rainfall depths of [5, 12, 20, 8, 3] mm in intervals of 30 min and a direct runoff depth of 18 mm. Find the phi index.", {"rain": [5, 12, 20, 8, 3], "dt": "30 min", "R": "18 mm"}),
("phi_index", "Phi index - hourly rainfall (mm): [2, 10, 15, 7, 2]; interval: 1 h; runoff: 15 mm.", {"rain": [2, 10, 15, 7, 2], "dt": "1 h", "R": "15 mm"}),
("rational_method_peak_runoff", "rational method C=0.6 i=50 mm/h A=20 ha", {"C": 0.6, "i": "50 mm/h", "A": "20 ha"}),
("rational_method_peak_runoff", "An urban catchment of 35 ha with a runoff coefficient of 0.7 receives a design rainfall intensity of 65 mm/h. What is the peak runoff?", {"A": "35 ha", "C": 0.7, "i": "65 mm/h"}),
("rational_method_peak_runoff", "Peak runoff by the rational method: runoff coefficient = 0.45; rainfall intensity = 80 mm/h; catchment area = 1.2 km^2.", {"C": 0.45, "i": "80 mm/h", "A": "1.2 km^2"}),
("scs_curve_number_runoff", "SCS CN=80 P=100 mm runoff", {"CN": 80, "P": "100 mm"}),
("scs_curve_number_runoff", "How much runoff does a storm rainfall of 75 mm produce on a watershed with a curve number of 85?", {"P": "75 mm", "CN": 85}),
("scs_curve_number_runoff", "SCS curve number runoff - rainfall: 120 mm; CN: 70; initial abstraction ratio: 0.05.", {"P": "120 mm", "CN": 70, "lam": 0.05}),
("thiessen_polygon_rainfall", "thiessen gx=[2,8,5] gy=[2,3,9] rain=[45,60,38] bx=[0,10,10,0] by=[0,0,10,10]", {"gx": [2, 8, 5], "gy": [2, 3, 9], "rain": [45, 60, 38], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}),
("thiessen_polygon_rainfall", "Thiessen polygon rainfall with gauge x = [1, 6, 4] km, gauge y = [1, 2, 7] km, rainfall = [30, 42, 25] mm, boundary x = [0, 8, 8, 0] km and boundary y = [0, 0, 8, 8] km.", {"gx": [1, 6, 4], "gy": [1, 2, 7], "rain": [30, 42, 25], "bx": [0, 8, 8, 0], "by": [0, 0, 8, 8]}),
("thiessen_polygon_rainfall", "Areal rainfall by Thiessen polygons: the gauge x coordinates are [2, 8, 5] and the gauge y coordinates [2, 3, 9]; the gauges recorded rainfall of [45, 60, 38] mm; the boundary x coordinates are [0, 10, 10, 0] and the boundary y coordinates [0, 0, 10, 10].", {"gx": [2, 8, 5], "gy": [2, 3, 9], "rain": [45, 60, 38], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}),
("unit_hydrograph_convolution", "UH convolution excess=[1.5,2.5,1] uh=[0,10,30,22,12,5,0]", {"excess": [1.5, 2.5, 1], "uh": [0, 10, 30, 22, 12, 5, 0]}),
("unit_hydrograph_convolution", "Given a unit hydrograph with ordinates [0, 8, 25, 18, 10, 4, 0] m3/s per cm and excess rainfall of [2, 1] cm in successive periods, find the total flow hydrograph with a base flow of 5 m3/s.", {"uh": [0, 8, 25, 18, 10, 4, 0], "excess": [2, 1], "baseflow": "5 m^3/s"}),
("unit_hydrograph_convolution", "Unit hydrograph convolution - excess rainfall (cm): [1, 3, 2]; unit hydrograph ordinates: [0, 5, 15, 10, 5, 0]; baseflow: 2 m^3/s.", {"excess": [1, 3, 2], "uh": [0, 5, 15, 10, 5, 0], "baseflow": "2 m^3/s"}),
("unit_hydrograph_derivation", "UH derivation dro=[0,15,61,77,52,29,11,3] excess=[1.5,2]", {"dro": [0, 15, 61, 77, 52, 29, 11, 3], "excess": [1.5, 2]}),
("unit_hydrograph_derivation", "Derive the unit hydrograph from the direct runoff ordinates [0, 20, 70, 85, 55, 25, 8, 0] m3/s produced by excess rainfall of [2, 1.5] cm.", {"dro": [0, 20, 70, 85, 55, 25, 8, 0], "excess": [2, 1.5]}),
("unit_hydrograph_derivation", "Unit hydrograph derivation: direct runoff = [0, 10, 40, 50, 30, 12, 3]; excess rainfall = [1, 2].", {"dro": [0, 10, 40, 50, 30, 12, 3], "excess": [1, 2]}),
("weibull_plotting_positions", "Weibull plotting positions annual maxima=[420,380,510,290,640]", {"peaks": [420, 380, 510, 290, 640]}),
("weibull_plotting_positions", "Rank the annual maxima [310, 450, 280, 520, 390, 600] and give their Weibull return periods.", {"peaks": [310, 450, 280, 520, 390, 600]}),
("weibull_plotting_positions", "Weibull plotting position - peaks: [12.5, 18.2, 9.7, 22.1]", {"peaks": [12.5, 18.2, 9.7, 22.1]}),
]
# fmt: off
QUESTIONS += [
# ---- open-channel hydraulics
("alternate_depth_rectangular", "Q=6 m3/s, b=2 m, y=0.4 m - specific energy and alternate depth", {"Q": "6 m^3/s", "b": "2 m", "y": "0.4 m"}),
("alternate_depth_rectangular", "A rectangular channel 2 m wide carries 6 m³/s at a depth of 0.4 m. Find the specific energy and the alternate depth.", {"b": "2 m", "Q": "6 m^3/s", "y": "0.4 m"}),
("alternate_depth_rectangular", "Given: discharge 4.5 m^3/s; width 3 m; depth 1.2 m. Alternate depth in the rectangular channel?", {"Q": "4.5 m^3/s", "b": "3 m", "y": "1.2 m"}),
("broad_crested_weir_discharge", "broad crested weir Cd 0.95 b 5 m H 0.6 m discharge", {"Cd": 0.95, "b": "5 m", "H": "0.6 m"}),
("broad_crested_weir_discharge", "What is the discharge over a broad-crested weir with a crest width of 4 m and a head of 0.5 m if the discharge coefficient is 0.92?", {"b": "4 m", "H": "0.5 m", "Cd": 0.92}),
("broad_crested_weir_discharge", "Broad crested weir: crest width (m) = 3, head over the crest (m) = 0.45, Cd = 0.9. Discharge?", {"b": "3 m", "H": "0.45 m", "Cd": 0.9}),
("channel_froude_number", "Froude number Q=12 m3/s b=4 m y=0.5 m", {"Q": "12 m^3/s", "b": "4 m", "y": "0.5 m"}),
("channel_froude_number", "Water flows at 3 m3/s in a 2.5 m wide rectangular channel with a depth of 1.4 m. Is the flow subcritical? Compute the Froude number.", {"Q": "3 m^3/s", "b": "2.5 m", "y": "1.4 m"}),
("channel_froude_number", "Rectangular channel - discharge: 8 m^3/s, width: 3 m, depth: 0.9 m. Froude number = ?", {"Q": "8 m^3/s", "b": "3 m", "y": "0.9 m"}),
("chezy_from_manning", "n = 0.013, R = 0.75 m -> Chezy C", {"n": 0.013, "R": "0.75 m"}),
("chezy_from_manning", "Convert a Manning n of 0.025 into a Chezy coefficient for a hydraulic radius of 1.2 m.", {"n": 0.025, "R": "1.2 m"}),
("chezy_from_manning", "Chezy coefficient from Manning's n: n 0.016; hydraulic radius 0.9 m", {"n": 0.016, "R": "0.9 m"}),
("chezy_velocity", "Chezy velocity C=55 m^0.5/s R=1.1 m S=0.0004", {"C": "55 m^0.5/s", "R": "1.1 m", "S": 0.0004}),
("chezy_velocity", "Using Chezy's formula with C = 50 m^0.5/s, find the mean velocity in a channel whose hydraulic radius is 0.8 m and slope is 0.001.", {"C": "50 m^0.5/s", "R": "0.8 m", "S": 0.001}),
("chezy_velocity", "Chezy velocity, Chezy C 60 m^0.5/s, hydraulic radius 1.5 m, energy slope 0.0002", {"C": "60 m^0.5/s", "R": "1.5 m", "S": 0.0002}),
("circular_channel_section", "circular section D=1.0 m y=0.4 m flow area", {"D": "1.0 m", "y": "0.4 m"}),
("circular_channel_section", "A 900 mm diameter pipe flows with a depth of 0.3 m. What are the wetted perimeter and hydraulic radius?", {"D": "900 mm", "y": "0.3 m"}),
("circular_channel_section", "Part-full circular conduit - diameter = 1.2 m, depth = 0.8 m: hydraulic radius?", {"D": "1.2 m", "y": "0.8 m"}),
("critical_depth_circular", "D = 0.9 m, Q = 0.8 m3/s - critical depth in the circular culvert", {"D": "0.9 m", "Q": "0.8 m^3/s"}),
("critical_depth_circular", "What is the critical depth for a discharge of 1.5 m3/s in a circular conduit of 1.2 m diameter?", {"Q": "1.5 m^3/s", "D": "1.2 m"}),
("critical_depth_circular", "critical depth circular pipe Q=0.3m3/s D=600mm", {"Q": "0.3 m^3/s", "D": "600 mm"}),
("critical_depth_rectangular", "critical depth rectangular channel Q=10 m3/s b=4 m", {"Q": "10 m^3/s", "b": "4 m"}),
("critical_depth_rectangular", "Find the critical depth when 6 m^3/s flows in a rectangular channel 3 m wide.", {"Q": "6 m^3/s", "b": "3 m"}),
("critical_depth_rectangular", "Rectangular channel, b = 2.5 m, Q = 5 m^3/s. Critical depth?", {"b": "2.5 m", "Q": "5 m^3/s"}),
("critical_depth_trapezoidal", "critical depth trapezoidal Q=8 m3/s b=3 m z=1.5", {"Q": "8 m^3/s", "b": "3 m", "z": 1.5}),
("critical_depth_trapezoidal", "A trapezoidal channel has a bottom width of 2 m and side slopes of 2. Determine the critical depth for a discharge of 12 m^3/s.", {"b": "2 m", "z": 2, "Q": "12 m^3/s"}),
("critical_depth_trapezoidal", "Trapezoidal channel: Q = 0.8 m³/s; bottom width = 1 m; side slope z = 1. Critical depth?", {"Q": "0.8 m^3/s", "b": "1 m", "z": 1}),
("gradually_varied_flow_length", "GVF length Q=10 m3/s b=5 m S0=0.001 n=0.015 y1=1.5 m y2=1.2 m", {"Q": "10 m^3/s", "b": "5 m", "S0": 0.001, "n": 0.015, "y1": "1.5 m", "y2": "1.2 m"}),
("gradually_varied_flow_length", "A 4 m wide rectangular channel carries 8 m3/s on a bed slope of 0.0008 with a Manning n of 0.02. How long is the gradually varied flow profile between a first depth of 1.8 m and a second depth of 1.5 m?", {"b": "4 m", "Q": "8 m^3/s", "S0": 0.0008, "n": 0.02, "y1": "1.8 m", "y2": "1.5 m"}),
("gradually_varied_flow_length", "Length of the gradually varied flow profile: discharge 6 m^3/s, width 3 m, bed slope 0.0005, n 0.014, depth at section 1 = 2.0 m, depth at section 2 = 1.6 m.", {"Q": "6 m^3/s", "b": "3 m", "S0": 0.0005, "n": 0.014, "y1": "2.0 m", "y2": "1.6 m"}),
("hydraulic_jump_rectangular", "hydraulic jump in a rectangular channel Q=6m3/s b=2.5m y1=0.35m sequent depth", {"Q": "6 m^3/s", "b": "2.5 m", "y1": "0.35 m"}),
("hydraulic_jump_rectangular", "A hydraulic jump forms in a 3 m wide rectangular channel carrying 9 m3/s. The upstream depth is 0.4 m. Find the sequent depth and the head lost.", {"b": "3 m", "Q": "9 m^3/s", "y1": "0.4 m"}),
("hydraulic_jump_rectangular", "Hydraulic jump - discharge = 10 m^3/s, width = 2 m, upstream depth = 0.4 m. What is the sequent depth?", {"Q": "10 m^3/s", "b": "2 m", "y1": "0.4 m"}),
("manning_from_chezy", "Manning n from Chezy C=60 m^0.5/s R=1.0 m", {"C": "60 m^0.5/s", "R": "1.0 m"}),
("manning_from_chezy", "What Manning n corresponds to a Chezy coefficient of 45 m^0.5/s in a channel with a hydraulic radius of 0.6 m?", {"C": "45 m^0.5/s", "R": "0.6 m"}),
("manning_from_chezy", "Chezy C: 70 m^0.5/s; hydraulic radius: 2 m -> Manning's n", {"C": "70 m^0.5/s", "R": "2 m"}),
("manning_partially_full_pipe", "partially full pipe D=600mm y=0.3m S=0.002 n=0.013 discharge", {"D": "600 mm", "y": "0.3 m", "S": 0.002, "n": 0.013}),
("manning_partially_full_pipe", "A sewer pipe of 900 mm diameter laid at a slope of 0.003 with n = 0.013 flows 0.45 m deep. How much does it carry?", {"D": "900 mm", "S": 0.003, "n": 0.013, "y": "0.45 m"}),
("manning_partially_full_pipe", "Manning flow, part-full circular pipe: diameter 1.2 m; depth 0.5 m; slope 0.001; n 0.015", {"D": "1.2 m", "y": "0.5 m", "S": 0.001, "n": 0.015}),
("manning_rectangular_discharge", "Manning Q rectangular b=3 m y=1.2 m S=0.0008 n=0.015", {"b": "3 m", "y": "1.2 m", "S": 0.0008, "n": 0.015}),
("manning_rectangular_discharge", "Estimate the discharge in a 4 m wide rectangular concrete channel (n = 0.014) flowing 1.5 m deep on a slope of 0.0005.", {"b": "4 m", "n": 0.014, "y": "1.5 m", "S": 0.0005}),
("manning_rectangular_discharge", "b (m) = 3; depth (cm) = 120; n = 0.015; slope = 0.0008 -> Manning discharge in the rectangular channel", {"b": "3 m", "y": "120 cm", "n": 0.015, "S": 0.0008}),
("manning_trapezoidal_discharge", "trapezoidal channel Manning discharge b=2 m y=1 m z=1.5 S=0.001 n=0.025", {"b": "2 m", "y": "1 m", "z": 1.5, "S": 0.001, "n": 0.025}),
("manning_trapezoidal_discharge", "A trapezoidal channel with a bottom width of 3 m, side slopes of 1.5:1 and n = 0.022 runs 1.2 m deep on a slope of 1 in 2000. What is the discharge?", {"b": "3 m", "z": 1.5, "n": 0.022, "y": "1.2 m", "S": 0.0005}),
("manning_trapezoidal_discharge", "Data: bottom width = 5 m; flow depth = 1.8 m; side slope = 2; bed slope = 0.0004; Manning n = 0.03. Find Q for the trapezoidal channel.", {"b": "5 m", "y": "1.8 m", "z": 2, "S": 0.0004, "n": 0.03}),
("manning_velocity", "Manning velocity R=0.8 m S=0.001 n=0.015", {"R": "0.8 m", "S": 0.001, "n": 0.015}),
("manning_velocity", "What is the mean velocity by Manning's equation for a hydraulic radius of 1.2 m, a slope of 0.0005 and an n of 0.03?", {"R": "1.2 m", "S": 0.0005, "n": 0.03}),
("manning_velocity", "Manning velocity - R: 0.5 m, S: 0.002, n: 0.012", {"R": "0.5 m", "S": 0.002, "n": 0.012}),
("normal_depth_rectangular", "normal depth rectangular Q=5 m3/s b=3 m S=0.001 n=0.015", {"Q": "5 m^3/s", "b": "3 m", "S": 0.001, "n": 0.015}),
("normal_depth_rectangular", "Find the normal depth in a 2.5 m wide rectangular channel carrying 4 m³/s with a bed slope of 0.0006 and a Manning n of 0.014.", {"b": "2.5 m", "Q": "4 m^3/s", "S": 0.0006, "n": 0.014}),
("normal_depth_rectangular", "Normal depth, rectangular channel: discharge (m3/s) = 12, width (m) = 4, slope = 0.0009, n = 0.02", {"Q": "12 m^3/s", "b": "4 m", "S": 0.0009, "n": 0.02}),
("normal_depth_trapezoidal", "normal depth trapezoidal Q=20 m3/s b=4 m z=2 S=0.0005 n=0.025", {"Q": "20 m^3/s", "b": "4 m", "z": 2, "S": 0.0005, "n": 0.025}),
("normal_depth_trapezoidal", "A trapezoidal channel (bottom width 3 m, side slope 1.5) on a slope of 0.0004 with n = 0.02 carries 15 m3/s. Find the normal depth.", {"b": "3 m", "z": 1.5, "S": 0.0004, "n": 0.02, "Q": "15 m^3/s"}),
("normal_depth_trapezoidal", "Normal depth in a trapezoidal channel - Q = 8 m^3/s; b = 2 m; z = 1; S = 0.001; n = 0.018.", {"Q": "8 m^3/s", "b": "2 m", "z": 1, "S": 0.001, "n": 0.018}),
("orifice_discharge", "orifice discharge Cd=0.62 d=50 mm h=2.5 m", {"Cd": 0.62, "d": "50 mm", "h": "2.5 m"}),
("orifice_discharge", "Water discharges through an orifice of 75 mm diameter under a head of 3 m. If the coefficient of discharge is 0.61, what is the flow rate?", {"d": "75 mm", "h": "3 m", "Cd": 0.61}),
("orifice_discharge", "Small orifice: diameter = 0.1 m, head above the centre = 1.8 m, discharge coefficient = 0.6 - discharge?", {"d": "0.1 m", "h": "1.8 m", "Cd": 0.6}),
("rectangular_channel_section", "rectangular section b=3m y=1.2m wetted perimeter", {"b": "3 m", "y": "1.2 m"}),
("rectangular_channel_section", "What is the hydraulic radius of a rectangular channel 4 m wide flowing 1.5 m deep?", {"b": "4 m", "y": "1.5 m"}),
("rectangular_channel_section", "`b = 3 m` and `y = 1 m`: flow area of the rectangular channel section", {"b": "3 m", "y": "1 m"}),
("rectangular_weir_discharge", "sharp crested rectangular weir Cd=0.62 b=2 m H=0.3 m", {"Cd": 0.62, "b": "2 m", "H": "0.3 m"}),
("rectangular_weir_discharge", "A sharp-crested rectangular weir with a crest length of 1.5 m and 2 end contractions runs under a head of 0.25 m. Take Cd = 0.6. What is the discharge?", {"b": "1.5 m", "contractions": 2, "H": "0.25 m", "Cd": 0.6}),
("rectangular_weir_discharge", "Rectangular weir: Cd 0.62; crest length 3 m; head 0.4 m; end contractions 0. Discharge?", {"Cd": 0.62, "b": "3 m", "H": "0.4 m", "contractions": 0}),
("trapezoidal_channel_section", "trapezoidal section b=2m y=0.8m z=1.5 flow area", {"b": "2 m", "y": "0.8 m", "z": 1.5}),
("trapezoidal_channel_section", "Compute the area, wetted perimeter and hydraulic radius of a trapezoidal channel with a bottom width of 4 m, a depth of 1.5 m and side slopes of 2:1.", {"b": "4 m", "y": "1.5 m", "z": 2}),
("trapezoidal_channel_section", "Trapezoidal section. Bottom width: 3 m. Depth: 1 m. Side slope: 1.5. Hydraulic radius?", {"b": "3 m", "y": "1 m", "z": 1.5}),
("v_notch_weir_discharge", "v notch weir Cd=0.58 theta=90 H=0.25 m", {"Cd": 0.58, "theta": 90, "H": "0.25 m"}),
("v_notch_weir_discharge", "A V-notch weir with a notch angle of 60 degrees has a head of 0.3 m. With a discharge coefficient of 0.6, what is the flow?", {"theta": 60, "H": "0.3 m", "Cd": 0.6}),
("v_notch_weir_discharge", "Triangular weir - notch angle = 90 degrees; head above the vertex = 0.2 m; Cd = 0.59. Discharge?", {"theta": 90, "H": "0.2 m", "Cd": 0.59}),
# ---- pipes
("hardy_cross_network", "hardy cross pipes=[1-2, 2-3, 3-1] L=[300,400,500] D=[200,150,150] C=[130,130,130] demands=[0,0.02,0.03]", {"pipes": "1-2, 2-3, 3-1", "L": [300, 400, 500], "D": [200, 150, 150], "C": [130, 130, 130], "demands": [0, 0.02, 0.03]}),
("hardy_cross_network", "Balance the loop network with pipes [1-2, 2-3, 3-4, 4-1], lengths [500, 400, 500, 400] m, diameters [300, 250, 200, 250] mm, Hazen-Williams C of [120, 120, 120, 120] and node demands [0, 0.03, 0.04, 0.02] m^3/s by Hardy Cross.", {"pipes": "1-2, 2-3, 3-4, 4-1", "L": [500, 400, 500, 400], "D": [300, 250, 200, 250], "C": [120, 120, 120, 120], "demands": [0, 0.03, 0.04, 0.02]}),
("hardy_cross_network", "Hardy Cross network - pipe list: [1-2, 2-3, 3-4, 4-1, 2-4]; lengths: [600, 500, 600, 500, 780]; diameters: [300, 250, 200, 250, 200]; C factors: [110, 110, 110, 110, 110]; node demands: [0, 0.05, 0.05, 0.04].", {"pipes": "1-2, 2-3, 3-4, 4-1, 2-4", "L": [600, 500, 600, 500, 780], "D": [300, 250, 200, 250, 200], "C": [110, 110, 110, 110, 110], "demands": [0, 0.05, 0.05, 0.04]}),
("hazen_williams_flow", "HW flow hf=5 m D=300 mm L=1500 m C=110", {"hf": "5 m", "D": "300 mm", "L": "1500 m", "C": 110}),
("hazen_williams_flow", "How much water will a 250 mm pipe 2 km long carry with a head loss of 12 m if its Hazen-Williams C is 130?", {"D": "250 mm", "L": "2 km", "hf": "12 m", "C": 130}),
("hazen_williams_flow", "Flow from head loss (Hazen-Williams): head loss = 8 m; diameter = 400 mm; length = 3000 m; C = 120.", {"hf": "8 m", "D": "400 mm", "L": "3000 m", "C": 120}),
("hazen_williams_head_loss", "HW head loss Q=50 L/s D=300 mm L=1000 m C=120", {"Q": "50 L/s", "D": "300 mm", "L": "1000 m", "C": 120}),
("hazen_williams_head_loss", "Find the friction head loss when 80 L/s flows through a pipe 1.5 km long and 300 mm in diameter with C = 110.", {"Q": "80 L/s", "L": "1.5 km", "D": "300 mm", "C": 110}),
("hazen_williams_head_loss", "Hazen Williams head loss - discharge: 0.1 m^3/s; pipe diameter: 350 mm; pipe length: 2500 m; C: 100.", {"Q": "0.1 m^3/s", "D": "350 mm", "L": "2500 m", "C": 100}),
("parallel_pipes_hazen_williams", "parallel pipes Q=0.3 m3/s L=[800,1200] D=[300,400] C=[120,110]", {"Q": "0.3 m^3/s", "L": [800, 1200], "D": [300, 400], "C": [120, 110]}),
("parallel_pipes_hazen_williams", "A total flow of 0.5 m³/s divides between parallel pipes with lengths [1000, 1500] m, diameters [400, 450] mm and C values [120, 120]. Find the flow in each.", {"Q": "0.5 m^3/s", "L": [1000, 1500], "D": [400, 450], "C": [120, 120]}),
("parallel_pipes_hazen_williams", "Parallel pipes (Hazen-Williams): total flow = 250 L/s; lengths = [600, 900, 1200]; diameters = [250, 300, 350]; C factors = [130, 120, 110].", {"Q": "250 L/s", "L": [600, 900, 1200], "D": [250, 300, 350], "C": [130, 120, 110]}),
("three_reservoir_problem", "three reservoirs z=[120,90,40] L=[2000,1500,2500] D=[400,300,350] C=[120,120,120]", {"z": [120, 90, 40], "L": [2000, 1500, 2500], "D": [400, 300, 350], "C": [120, 120, 120]}),
("three_reservoir_problem", "Three reservoirs with water levels [100, 80, 50] m are joined at a junction by pipes with lengths [1000, 1200, 1500] m, diameters [300, 250, 300] mm and C factors [130, 130, 130]. Find the head at the junction and the flows.", {"z": [100, 80, 50], "L": [1000, 1200, 1500], "D": [300, 250, 300], "C": [130, 130, 130]}),
("three_reservoir_problem", "Three reservoir problem - levels: [150, 120, 95]; lengths: [3000, 2000, 2500]; diameters: [500, 400, 400]; C factors: [110, 110, 110].", {"z": [150, 120, 95], "L": [3000, 2000, 2500], "D": [500, 400, 400], "C": [110, 110, 110]}),
]
# fmt: off
QUESTIONS += [
# ---- soil mechanics
("coefficient_of_consolidation", "cv from Hdr=10 mm t=12.5 min U=50%", {"Hdr": "10 mm", "t": "12.5 min", "U": 0.5}),
("coefficient_of_consolidation", "The drainage path of a laboratory specimen is 10 mm and 90 % consolidation is reached in 45 minutes. What is the coefficient of consolidation?", {"Hdr": "10 mm", "U": 0.9, "t": "45 min"}),
("coefficient_of_consolidation", "Coefficient of consolidation - drainage path length: 12 mm; time: 20 min; degree of consolidation: 60 %.", {"Hdr": "12 mm", "t": "20 min", "U": 0.6}),
("consolidation_settlement_nc", "NC clay settlement Cc=0.32 e0=0.92 H=4 m s0=80 kPa ds=60 kPa", {"Cc": 0.32, "e0": 0.92, "H": "4 m", "s0": "80 kPa", "ds": "60 kPa"}),
("consolidation_settlement_nc", "A normally consolidated clay layer 5 m thick has a compression index of 0.35 and an initial void ratio of 1.05. The initial effective stress at mid-depth is 95 kPa and a building adds a stress increase of 50 kPa. Find the consolidation settlement.", {"H": "5 m", "Cc": 0.35, "e0": 1.05, "s0": "95 kPa", "ds": "50 kPa"}),
("consolidation_settlement_nc", "Primary consolidation settlement, normally consolidated clay: compression index 0.28; initial void ratio 0.85; layer thickness 3 m; initial effective stress 70 kPa; stress increase 40 kPa.", {"Cc": 0.28, "e0": 0.85, "H": "3 m", "s0": "70 kPa", "ds": "40 kPa"}),
("consolidation_settlement_oc", "OC clay settlement Cc=0.4 Cs=0.06 e0=1.1 H=5 m s0=90 kPa ds=150 kPa sp=160 kPa", {"Cc": 0.4, "Cs": 0.06, "e0": 1.1, "H": "5 m", "s0": "90 kPa", "ds": "150 kPa", "sp": "160 kPa"}),
("consolidation_settlement_oc", "An overconsolidated clay layer 4 m thick has Cc = 0.3, Cs = 0.05 and e0 = 0.9. The initial effective stress at mid-depth is 60 kPa, the preconsolidation stress 100 kPa and the stress increase 80 kPa. Compute the settlement.", {"H": "4 m", "Cc": 0.3, "Cs": 0.05, "e0": 0.9, "s0": "60 kPa", "sp": "100 kPa", "ds": "80 kPa"}),
("consolidation_settlement_oc", "Consolidation settlement of an overconsolidated clay - compression index: 0.36; swelling index: 0.07; initial void ratio: 1.0; thickness: 6 m; initial effective stress: 110 kPa; stress increase: 90 kPa; preconsolidation stress: 180 kPa.", {"Cc": 0.36, "Cs": 0.07, "e0": 1.0, "H": "6 m", "s0": "110 kPa", "ds": "90 kPa", "sp": "180 kPa"}),
("consolidation_time", "consolidation time cv=3 m2/yr Hdr=2.5 m U=90%", {"cv": "3 m^2/yr", "Hdr": "2.5 m", "U": 0.9}),
("consolidation_time", "How long will it take a clay layer with a drainage path of 4 m and a coefficient of consolidation of 2 m^2/yr to reach 50 % consolidation?", {"Hdr": "4 m", "cv": "2 m^2/yr", "U": 0.5}),
("consolidation_time", "Time to reach a degree of consolidation: coefficient of consolidation = 1.5 m^2/yr; drainage path length = 3 m; degree of consolidation = 70 %.", {"cv": "1.5 m^2/yr", "Hdr": "3 m", "U": 0.7}),
("degree_of_consolidation", "degree of consolidation cv=2.5 m2/yr t=1 yr Hdr=3 m", {"cv": "2.5 m^2/yr", "t": "1 yr", "Hdr": "3 m"}),
("degree_of_consolidation", "What average degree of consolidation will a clay with a coefficient of consolidation of 4 m²/yr and a drainage path of 5 m reach after 2 years? The final settlement is 250 mm.", {"cv": "4 m^2/yr", "Hdr": "5 m", "t": "2 yr", "Sc": "250 mm"}),
("degree_of_consolidation", "Degree of consolidation - coefficient of consolidation: 1.2 m^2/yr; time: 0.5 yr; drainage path: 2 m.", {"cv": "1.2 m^2/yr", "t": "0.5 yr", "Hdr": "2 m"}),
("direct_shear_strength_parameters", "direct shear sigma=[50,100,200] tau=[45,73,131]", {"sigma": [50, 100, 200], "tau": [45, 73, 131]}),
("direct_shear_strength_parameters", "Direct shear tests at normal stresses of [50, 100, 150] kPa gave shear stresses at failure of [38, 62, 88] kPa. Find the cohesion and friction angle.", {"sigma": [50, 100, 150], "tau": [38, 62, 88]}),
("direct_shear_strength_parameters", "Direct shear strength parameters - normal stresses (kPa): [100, 200, 300]; shear stresses at failure (kPa): [70, 125, 180].", {"sigma": [100, 200, 300], "tau": [70, 125, 180]}),
("effective_stress_at_depth", "effective stress H=[3,5] gam=[17.5,19.5] zw=3 m z=8 m", {"H": [3, 5], "gam": [17.5, 19.5], "zw": "3 m", "z": "8 m"}),
("effective_stress_at_depth", "A soil profile has layer thicknesses of [2, 4, 3] m with unit weights of [18, 19, 20] kN/m3. The water table depth is 2 m. What is the effective stress at a depth of 7 m?", {"H": [2, 4, 3], "gam": [18, 19, 20], "zw": "2 m", "z": "7 m"}),
("effective_stress_at_depth", "Effective stress at depth - layer thicknesses: [4, 6]; unit weights: [18, 20]; water table depth: 4 m; depth of the point: 10 m.", {"H": [4, 6], "gam": [18, 20], "zw": "4 m", "z": "10 m"}),
("excess_pore_pressure_isochrone", "excess pore pressure u0=100 kPa cv=2 m2/yr t=1 yr Hdr=3 m z=1.5 m", {"u0": "100 kPa", "cv": "2 m^2/yr", "t": "1 yr", "Hdr": "3 m", "z": "1.5 m"}),
("excess_pore_pressure_isochrone", "A clay layer with a drainage path of 4 m and a coefficient of consolidation of 3 m²/yr is loaded so that the initial excess pore pressure is 120 kPa. What is the excess pore pressure at a depth of 2 m below the top drainage face after 0.5 years?", {"Hdr": "4 m", "cv": "3 m^2/yr", "u0": "120 kPa", "z": "2 m", "t": "0.5 yr"}),
("excess_pore_pressure_isochrone", "Excess pore pressure during consolidation: initial excess pore pressure 80 kPa; coefficient of consolidation 5 m^2/yr; time 0.25 yr; drainage path 2 m; depth 2 m.", {"u0": "80 kPa", "cv": "5 m^2/yr", "t": "0.25 yr", "Hdr": "2 m", "z": "2 m"}),
("grain_size_coefficients", "grain size sizes=[4.75,2,0.85,0.425,0.25,0.15,0.075] passing=[95,82,64,43,27,14,6]", {"sizes": [4.75, 2, 0.85, 0.425, 0.25, 0.15, 0.075], "passing": [95, 82, 64, 43, 27, 14, 6]}),
("grain_size_coefficients", "A sieve analysis gave percent passing of [100, 90, 70, 45, 20, 8, 3] for sieve sizes of [4.75, 2.36, 1.18, 0.6, 0.3, 0.15, 0.075] mm. Find D10, D30, D60, Cu and Cc.", {"passing": [100, 90, 70, 45, 20, 8, 3], "sizes": [4.75, 2.36, 1.18, 0.6, 0.3, 0.15, 0.075]}),
("grain_size_coefficients", "Grain size coefficients - sieve sizes (mm): [10, 4.75, 2, 0.425, 0.075]; percent passing: [100, 85, 60, 25, 5].", {"sizes": [10, 4.75, 2, 0.425, 0.075], "passing": [100, 85, 60, 25, 5]}),
("infinite_slope_factor_of_safety", "infinite slope c=5 kPa phi=30 gam=18 kN/m3 z=3 m beta=25", {"c": "5 kPa", "phi": 30, "gam": "18 kN/m^3", "z": "3 m", "beta": 25}),
("infinite_slope_factor_of_safety", "A long natural slope at an angle of 22 degrees has a slip plane 4 m deep. The soil has an effective cohesion of 8 kPa, an effective friction angle of 32 degrees and a unit weight of 19 kN/m³. Find the factor of safety.", {"beta": 22, "z": "4 m", "c": "8 kPa", "phi": 32, "gam": "19 kN/m^3"}),
("infinite_slope_factor_of_safety", "Infinite slope FS - cohesion: 0 kPa; friction angle: 35°; unit weight: 20 kN/m^3; depth: 2 m; slope angle: 30°; water table ratio m: 0.5.", {"c": "0 kPa", "phi": 35, "gam": "20 kN/m^3", "z": "2 m", "beta": 30, "m": 0.5}),
("liquid_limit_flow_curve", "liquid limit blows=[15,22,30,38] w=[42.1,40.3,38.7,37.6] PL=21", {"blows": [15, 22, 30, 38], "w": [42.1, 40.3, 38.7, 37.6], "PL": 21}),
("liquid_limit_flow_curve", "Casagrande cup tests gave water contents of [48.2, 45.1, 42.6, 40.9] % at [14, 21, 29, 36] blows. The plastic limit is 23 %. Find the liquid limit and the plasticity index.", {"w": [48.2, 45.1, 42.6, 40.9], "blows": [14, 21, 29, 36], "PL": 23}),
("liquid_limit_flow_curve", "Liquid limit flow curve - number of blows: [12, 20, 28, 35]; water contents: [55, 51, 48, 46].", {"blows": [12, 20, 28, 35], "w": [55, 51, 48, 46]}),
("mohr_coulomb_failure_stress", "Mohr-Coulomb s3=100 kPa c=15 kPa phi=28", {"s3": "100 kPa", "c": "15 kPa", "phi": 28}),
("mohr_coulomb_failure_stress", "A sample with a cohesion of 20 kPa and a friction angle of 25° is tested at a confining stress of 150 kPa. What major principal stress will cause failure?", {"c": "20 kPa", "phi": 25, "s3": "150 kPa"}),
("mohr_coulomb_failure_stress", "Major principal stress at failure: confining stress = 200 kPa; cohesion = 0 kPa; friction angle = 34 degrees.", {"s3": "200 kPa", "c": "0 kPa", "phi": 34}),
("plasticity_liquidity_index", "w = 25 %, PL = 20 %, LL = 40 % - liquidity index", {"w": 25, "PL": 20, "LL": 40}),
("plasticity_liquidity_index", "A clay has a liquid limit of 52 %, a plastic limit of 24 % and a natural water content of 35 %. Find its plasticity and liquidity indices.", {"LL": 52, "PL": 24, "w": 35}),
("plasticity_liquidity_index", "liquid limit (%) = 50, plastic limit = 25 %, natural water content (%) = 30 -> plasticity index", {"LL": 50, "PL": 25, "w": 30}),
("proctor_compaction_optimum", "proctor w=[8,10,12,14,16] rho_d=[1.72,1.8,1.84,1.82,1.76] Gs=2.68", {"w": [8, 10, 12, 14, 16], "rho_d": [1.72, 1.8, 1.84, 1.82, 1.76], "Gs": 2.68}),
("proctor_compaction_optimum", "A Proctor test gave dry densities of [1.65, 1.74, 1.79, 1.77, 1.70] Mg/m3 at water contents of [10, 12, 14, 16, 18] %. Find the optimum water content and the maximum dry density.", {"rho_d": [1.65, 1.74, 1.79, 1.77, 1.70], "w": [10, 12, 14, 16, 18]}),
("proctor_compaction_optimum", "Proctor compaction - water contents (%): [6, 8, 10, 12, 14]; dry densities (Mg/m^3): [1.85, 1.93, 1.97, 1.94, 1.88]; specific gravity: 2.65.", {"w": [6, 8, 10, 12, 14], "rho_d": [1.85, 1.93, 1.97, 1.94, 1.88], "Gs": 2.65}),
("relative_density_from_unit_weights", "relative density gd=16.2 kN/m3 gd_min=14.5 kN/m3 gd_max=17.8 kN/m3", {"gd": "16.2 kN/m^3", "gd_min": "14.5 kN/m^3", "gd_max": "17.8 kN/m^3"}),
("relative_density_from_unit_weights", "A sand has an in-place dry unit weight of 16.8 kN/m³, a minimum dry unit weight of 14.9 kN/m³ and a maximum dry unit weight of 18.1 kN/m³. Find the relative density.", {"gd": "16.8 kN/m^3", "gd_min": "14.9 kN/m^3", "gd_max": "18.1 kN/m^3"}),
("relative_density_from_unit_weights", "Dry unit weight = 16.2 kN/m^3. Minimum dry unit weight = 14.5 kN/m^3. Maximum dry unit weight = 17.8 kN/m^3. Relative density?", {"gd": "16.2 kN/m^3", "gd_min": "14.5 kN/m^3", "gd_max": "17.8 kN/m^3"}),
("secondary_compression_settlement", "secondary compression Ca=0.02 H=5 m ep=1.1 t1=1 yr t2=20 yr", {"Ca": 0.02, "H": "5 m", "ep": 1.1, "t1": "1 yr", "t2": "20 yr"}),
("secondary_compression_settlement", "A clay layer 6 m thick finished primary consolidation after 2 years with a void ratio of 0.95. With a secondary compression index of 0.015, what secondary compression settlement occurs by a later time of 25 years?", {"H": "6 m", "t1": "2 yr", "ep": 0.95, "Ca": 0.015, "t2": "25 yr"}),
("secondary_compression_settlement", "Secondary compression settlement - secondary compression index: 0.03; layer thickness: 4 m; void ratio at the end of primary: 1.2; end of primary: 1.5 yr; later time: 10 yr.", {"Ca": 0.03, "H": "4 m", "ep": 1.2, "t1": "1.5 yr", "t2": "10 yr"}),
("soil_phase_from_lab_masses", "soil from weighed sample M=1850 g Md=1600 g V=1000 cm3 Gs=2.7", {"M": "1850 g", "Md": "1600 g", "V": "1000 cm^3", "Gs": 2.7}),
("soil_phase_from_lab_masses", "A soil sample with a volume of 950 cm³ has a wet mass of 1780 g and an oven-dry mass of 1520 g. With a specific gravity of 2.68, find the void ratio and the degree of saturation.", {"V": "950 cm^3", "M": "1780 g", "Md": "1520 g", "Gs": 2.68}),
("soil_phase_from_lab_masses", "Soil properties from a weighed sample - wet mass: 2.1 kg; dry mass: 1.8 kg; volume: 0.001 m^3; specific gravity: 2.7.", {"M": "2.1 kg", "Md": "1.8 kg", "V": "0.001 m^3", "Gs": 2.7}),
("soil_phase_relations", "phase relations Gs=2.7 e=0.65 w=18%", {"Gs": 2.7, "e": 0.65, "w": 0.18}),
("soil_phase_relations", "A soil has a specific gravity of 2.68, a void ratio of 0.72 and a water content of 20 %. Find the degree of saturation and the unit weights.", {"Gs": 2.68, "e": 0.72, "w": 0.2}),
("soil_phase_relations", "Soil phase relations - Gs: 2.65; e: 0.8; w: 0.25.", {"Gs": 2.65, "e": 0.8, "w": 0.25}),
("thick_clay_layer_settlement", "thick clay settlement H=10 m s_top=40 kPa gsub=8 kN/m3 ds=100 kPa Cc=0.45 e0=1.2", {"H": "10 m", "s_top": "40 kPa", "gsub": "8 kN/m^3", "ds": "100 kPa", "Cc": 0.45, "e0": 1.2}),
("thick_clay_layer_settlement", "A thick clay layer 12 m thick has a top effective stress of 50 kPa and a submerged unit weight of 9 kN/m³. With a compression index of 0.4 and an initial void ratio of 1.1, integrate the settlement under a stress increase of 80 kPa.", {"H": "12 m", "s_top": "50 kPa", "gsub": "9 kN/m^3", "Cc": 0.4, "e0": 1.1, "ds": "80 kPa"}),
("thick_clay_layer_settlement", "Thick clay layer settlement: thickness = 15 m; top effective stress = 30 kPa; submerged unit weight = 8.5 kN/m^3; stress increase = 120 kPa; compression index = 0.5; initial void ratio = 1.3.", {"H": "15 m", "s_top": "30 kPa", "gsub": "8.5 kN/m^3", "ds": "120 kPa", "Cc": 0.5, "e0": 1.3}),
("triaxial_strength_parameters", "triaxial s3=[100,200,300] s1=[330,590,860]", {"s3": [100, 200, 300], "s1": [330, 590, 860]}),
("triaxial_strength_parameters", "Three triaxial tests at confining stresses of [50, 100, 200] kPa failed at major principal stresses of [180, 320, 600] kPa. Find the cohesion and the friction angle.", {"s3": [50, 100, 200], "s1": [180, 320, 600]}),
("triaxial_strength_parameters", "Triaxial strength parameters - confining stresses (kPa): [100, 250, 400]; major principal stresses (kPa): [350, 800, 1250].", {"s3": [100, 250, 400], "s1": [350, 800, 1250]}),
# ---- surveying
("area_from_offsets", "area from offsets offsets=[0,2.5,3.5,5,4.6,3.2,0] d=10 m", {"offsets": [0, 2.5, 3.5, 5, 4.6, 3.2, 0], "d": "10 m"}),
("area_from_offsets", "Offsets of [0, 3.2, 4.8, 5.5, 4.1, 2.0, 0] m were taken at an interval of 15 m from a chain line. Find the area by Simpson's rule.", {"offsets": [0, 3.2, 4.8, 5.5, 4.1, 2.0, 0], "d": "15 m"}),
("area_from_offsets", "Area from offsets - offsets: [1.5, 2.8, 3.6, 3.1, 2.2]; interval: 20 m.", {"offsets": [1.5, 2.8, 3.6, 3.1, 2.2], "d": "20 m"}),
("earthwork_volume_end_areas", "earthwork volume areas=[12.5,18.2,25.6,20.1,15.8] d=20 m", {"areas": [12.5, 18.2, 25.6, 20.1, 15.8], "d": "20 m"}),
("earthwork_volume_end_areas", "Cross-section areas of [10, 16, 22, 18, 12] m² were measured with a spacing of 25 m along a road cut. Find the earthwork volume.", {"areas": [10, 16, 22, 18, 12], "d": "25 m"}),
("earthwork_volume_end_areas", "Earthwork volume from end areas: areas = [30.5, 42.0, 38.2]; spacing = 30 m.", {"areas": [30.5, 42.0, 38.2], "d": "30 m"}),
("horizontal_circular_curve", "circular curve R=300 m Delta=40 deg PI=1250 m", {"R": "300 m", "Delta": 40, "PI": "1250 m"}),
("horizontal_circular_curve", "A circular curve of radius 800 m has a deflection angle of 30 degrees. Find the tangent length and the curve length.", {"R": "800 m", "Delta": 30}),
("horizontal_circular_curve", "Horizontal curve - radius: 450 m; deflection angle: 25°; chainage of the intersection point: 2340 m.", {"R": "450 m", "Delta": 25, "PI": "2340 m"}),
("levelling_rise_and_fall", "rise and fall readings=[1.525,2.105,1.64,0.985,2.32] sights=[BS,IS,FS,BS,FS] RL0=100 m", {"readings": [1.525, 2.105, 1.64, 0.985, 2.32], "sights": "BS, IS, FS, BS, FS", "RL0": "100 m"}),
("levelling_rise_and_fall", "Reduce the staff readings [1.2, 1.8, 2.3, 0.9, 1.6] m with sight types [BS, IS, FS, BS, FS] by rise and fall, starting from a benchmark level of 50 m.", {"readings": [1.2, 1.8, 2.3, 0.9, 1.6], "sights": "BS, IS, FS, BS, FS", "RL0": "50 m"}),
("levelling_rise_and_fall", "Levelling by rise and fall - readings: [2.5, 1.9, 1.2, 2.8, 1.4]; sight types: [BS, FS, BS, IS, FS]; benchmark level: 120.5 m.", {"readings": [2.5, 1.9, 1.2, 2.8, 1.4], "sights": "BS, FS, BS, IS, FS", "RL0": "120.5 m"}),
("traverse_bowditch_adjustment", "Bowditch az=[45,135.01,225,315] d=[100,100.02,99.98,100]", {"az": [45, 135.01, 225, 315], "d": [100, 100.02, 99.98, 100]}),
("traverse_bowditch_adjustment", "A closed traverse has azimuths of [30, 120, 210, 300] degrees and leg lengths of [150.2, 149.9, 150.1, 150] m. Starting from an easting of 1000 m and a northing of 5000 m, adjust it by the compass rule.", {"az": [30, 120, 210, 300], "d": [150.2, 149.9, 150.1, 150], "E0": "1000 m", "N0": "5000 m"}),
("traverse_bowditch_adjustment", "Traverse Bowditch adjustment - azimuths: [0, 90, 180, 270]; distances: [200, 100.05, 199.95, 100]; start easting: 500 m; start northing: 800 m.", {"az": [0, 90, 180, 270], "d": [200, 100.05, 199.95, 100], "E0": "500 m", "N0": "800 m"}),
("vertical_parabolic_curve", "vertical curve g1=3% g2=-2% L=200 m PVI=1500 m elev_PVI=120 m x=1450 m", {"g1": 0.03, "g2": -0.02, "L": "200 m", "PVI": "1500 m", "elev_PVI": "120 m", "x": "1450 m"}),
("vertical_parabolic_curve", "An entering grade of 2.5 % meets a leaving grade of -1.5 % at a PVI station of 1000 m with a PVI elevation of 85 m. The curve length is 240 m. What is the elevation at station 1060 m?", {"g1": 0.025, "g2": -0.015, "PVI": "1000 m", "elev_PVI": "85 m", "L": "240 m", "x": "1060 m"}),
("vertical_parabolic_curve", "Vertical parabolic curve - entering grade: 4 %; leaving grade: -3 %; curve length: 300 m; PVI station: 2000 m; PVI elevation: 150 m; station: 1900 m.", {"g1": 0.04, "g2": -0.03, "L": "300 m", "PVI": "2000 m", "elev_PVI": "150 m", "x": "1900 m"}),
]

# [SECTION] Units, independent of the reader

SCALE = {
    "m": 1.0, "mm": 1e-3, "cm": 1e-2, "km": 1e3, "ft": 0.3048,
    "s": 1.0, "sec": 1.0, "min": 60.0, "h": 3600.0, "hr": 3600.0, "hour": 3600.0, "hours": 3600.0,
    "d": 86400.0, "day": 86400.0, "days": 86400.0, "yr": 31557600.0, "year": 31557600.0, "years": 31557600.0,
    "g": 1e-3, "kg": 1.0, "Mg": 1e3,
    "N": 1.0, "kN": 1e3, "MN": 1e6, "Pa": 1.0, "kPa": 1e3, "MPa": 1e6,
    "L": 1e-3, "l": 1e-3, "ha": 1e4,
}


def factor_scale(f):
    """'m3' -> 1, 'km^2' -> 1e6, 'm^0.5' -> 1, 'm^(1/2)' -> 1."""
    m = re.fullmatch(r"([A-Za-z]+)(?:\^?\(?(-?[0-9.]+)(?:/([0-9]+))?\)?)?", f)
    if not m or m.group(1) not in SCALE:
        raise ValueError(f"unit {f!r}")
    p = float(m.group(2)) if m.group(2) else 1.0
    if m.group(3):
        p /= float(m.group(3))
    return SCALE[m.group(1)] ** p


def unit_scale(u):
    u = u.replace("³", "3").replace("²", "2").replace(" ", "")
    if u.startswith("1/"):
        return 1.0 / unit_scale(u[2:])
    parts = re.split(r"/(?![0-9]+\))", u)
    s = 1.0
    for k, part in enumerate(parts):
        for f in re.split(r"[*·.]", part):
            if f:
                s = s * factor_scale(f) if k == 0 else s / factor_scale(f)
    return s


def si(v):
    """A value as SI: a number as it is, 'x unit' scaled, a list as its numbers, a word as itself."""
    if isinstance(v, bool):
        return v
    if isinstance(v, (int, float)):
        return float(v)
    if isinstance(v, list):
        return [si(x) for x in v]
    m = re.fullmatch(r"\s*(-?[0-9.]+(?:e-?[0-9]+)?)\s+(\S.*)", v)
    if m:
        try:
            return float(m.group(1)) * unit_scale(m.group(2))
        except ValueError:
            return v
    return " ".join(v.replace(",", " , ").split())


def same(a, b):
    a, b = si(a), si(b)
    if isinstance(a, list) or isinstance(b, list):
        return isinstance(a, list) and isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) and isinstance(b, float):
        return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-300)
    return a == b


# [SECTION] Asking


def show_reply(text, reply):
    print(f"--- {text}\n    {reply.get('capability')} {reply.get('outcome')} {json.dumps(reply.get('inputs'))}\n"
          f"    {reply.get('message')}")


def judge(key, stated, reply):
    """(read whole, every stated input placed as stated, placed as stated, placed differing)."""
    inputs = reply.get("inputs") if reply.get("capability") == key else None
    if not isinstance(inputs, dict):
        return False, False, 0, 0
    right = sum(1 for s, v in inputs.items() if s in stated and same(v, stated[s]))
    wrong = len(inputs) - right
    placed_all = wrong == 0 and right == len(stated)
    return placed_all and reply.get("outcome") == "SOLVED", placed_all, right, wrong


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver", nargs="?")
    ap.add_argument("--save")
    ap.add_argument("--compare")
    ap.add_argument("--show", type=int, default=0, help="print the questions not read whole, up to N")
    ap.add_argument("--jsonl")
    ap.add_argument("--inc")
    args = ap.parse_args()
    if args.jsonl:
        with open(args.jsonl, "w", encoding="utf-8") as f:
            for key, q, stated in QUESTIONS:
                f.write(json.dumps({"key": key, "q": q, "inputs": {s: si(v) for s, v in stated.items()}},
                                   ensure_ascii=False) + "\n")
        return
    keys = {k for k, _, _ in QUESTIONS}
    replies = ask_all(args.solver, [q for _, q, _ in QUESTIONS])
    if args.inc:
        with open(args.inc, "w", encoding="utf-8") as f:
            f.write("// Generated by natural_questions.py --inc: key, question, stated inputs in SI, read whole.\n")
            for (key, q, stated), r in zip(QUESTIONS, replies):
                # Words and edge lists as written: the test compares them without blanks.
                inputs = json.dumps({s: si(v) if not isinstance(si(v), str) else v for s, v in stated.items()},
                                    ensure_ascii=False)
                whole = "true" if judge(key, stated, r)[0] else "false"
                f.write(f'{{"{key}", R"nq({q})nq", R"nq({inputs})nq", {whole}}},\n')
        return
    whole, solved, inputs_whole, placed, differ, shown = [], 0, 0, 0, 0, 0
    for (key, q, stated), r in zip(QUESTIONS, replies):
        w, all_placed, right, wrong = judge(key, stated, r)
        solved += r.get("outcome") == "SOLVED"
        inputs_whole += all_placed
        placed += right
        differ += wrong
        if w:
            whole.append(q)
        elif shown < args.show:
            shown += 1
            show_reply(q, r)
    stated_total = sum(len(s) for _, _, s in QUESTIONS)
    print(f"{len(QUESTIONS)} questions over {len(keys)} capabilities: {len(whole)} read whole, {solved} SOLVED, "
          f"{inputs_whole} with every stated input placed; {placed} of {stated_total} stated values placed as stated, {differ} placed values differ")
    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            json.dump(whole, f, indent=0, ensure_ascii=False)
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            before = json.load(f)
        now = set(whole)
        lost = [q for q in before if q not in now]
        print(f"read whole in {args.compare}: {len(before)}; of them not read whole now: {len(lost)}")
        for q in lost:
            print("    lost:", q)


if __name__ == "__main__":
    main()
