import '../../../../http/schemaPolicy';
import { z } from 'zod';

const NAME_RULE = /^[a-z][a-z0-9-]*$/;
const ACCESS_RULE = /^[a-z][a-z0-9-]*:.+$/;

const identifier = z.string().regex(NAME_RULE, 'must match ^[a-z][a-z0-9-]*$');
const notBlank = z.string().refine((text) => text.trim() !== '', 'must not be blank');

const accessList = z
  .array(z.string().regex(ACCESS_RULE, 'must match ^[a-z][a-z0-9-]*:.+$'))
  .min(1)
  .refine((entries) => new Set(entries).size === entries.length, 'entries must be unique');

const accessSchema = z
  .strictObject({ reads: accessList.optional(), writes: accessList.optional() })
  .refine((access) => access.reads !== undefined || access.writes !== undefined, 'needs reads or writes');

export interface RunbookTaskStep {
  id: string;
  type: 'task';
  prompt: string;
}
export interface RunbookBranch {
  id: string;
  access?: { reads?: string[]; writes?: string[] };
  steps: RunbookStep[];
}
export interface RunbookParallelStep {
  id: string;
  type: 'parallel';
  branches: RunbookBranch[];
}
export interface RunbookRoute {
  id: string;
  matches: string;
  steps: RunbookStep[];
}
export interface RunbookDecisionStep {
  id: string;
  type: 'decision';
  prompt: string;
  routes: RunbookRoute[];
  otherwise?: { id: string; steps: RunbookStep[] };
}
export type RunbookStep = RunbookTaskStep | RunbookParallelStep | RunbookDecisionStep;

const stepList: z.ZodType<RunbookStep[]> = z.lazy(() => z.array(stepSchema).min(1));

const stepSchema: z.ZodType<RunbookStep> = z.lazy(() =>
  z.discriminatedUnion('type', [
    z.strictObject({ id: identifier, type: z.literal('task'), prompt: notBlank }),
    z.strictObject({
      id: identifier,
      type: z.literal('parallel'),
      branches: z
        .array(z.strictObject({ id: identifier, access: accessSchema.optional(), steps: stepList }))
        .min(2),
    }),
    z.strictObject({
      id: identifier,
      type: z.literal('decision'),
      prompt: notBlank,
      routes: z.array(z.strictObject({ id: identifier, matches: notBlank, steps: stepList })).min(1),
      otherwise: z.strictObject({ id: identifier, steps: stepList }).optional(),
    }),
  ]),
);

function* eachStep(steps: readonly RunbookStep[]): Generator<RunbookStep> {
  for (const step of steps) {
    yield step;
    if (step.type === 'parallel') for (const branch of step.branches) yield* eachStep(branch.steps);
    if (step.type === 'decision') {
      for (const route of step.routes) yield* eachStep(route.steps);
      if (step.otherwise) yield* eachStep(step.otherwise.steps);
    }
  }
}

export const runbookSchema = z
  .strictObject({
    version: z.literal(1),
    name: identifier,
    description: notBlank.optional(),
    context: z.strictObject({ delivery: z.enum(['automatic', 'explicit']).optional() }).optional(),
    agents: z
      .strictObject({ max_concurrent: z.number().int().positive(), max_total: z.number().int().positive() })
      .refine((agents) => agents.max_concurrent <= agents.max_total, {
        message: 'max_concurrent must not exceed max_total',
        path: ['max_concurrent'],
      })
      .optional(),
    inputs: z.record(identifier, z.strictObject({ description: notBlank })).optional(),
    steps: stepList,
  })
  .superRefine((runbook, context) => {
    const seen = new Set<string>();
    for (const step of eachStep(runbook.steps)) {
      if (seen.has(step.id)) {
        context.addIssue({ code: 'custom', message: `Duplicate Runbook step ID: ${step.id}` });
        return;
      }
      seen.add(step.id);
    }
  });

export type Runbook = z.infer<typeof runbookSchema>;

export type RunbookContext =
  | { kind: 'branch'; name: string }
  | { kind: 'route'; name: string }
  | { kind: 'otherwise' };

export interface RunbookFlatStep {
  id: string;
  type: RunbookStep['type'];
  /** Empty for a parallel step. */
  prompt: string;
  branchCount?: number;
  contexts: RunbookContext[];
}

export interface RunbookSummary {
  name: string;
  version: number;
  description?: string;
  inputs: string[];
  steps: RunbookFlatStep[];
}

/** Steps depth-first, each with the branches and routes that enclose it. */
export function flattenRunbookSteps(
  steps: readonly RunbookStep[],
  contexts: readonly RunbookContext[] = [],
): RunbookFlatStep[] {
  const flat: RunbookFlatStep[] = [];
  for (const step of steps) {
    if (step.type === 'task') {
      flat.push({ id: step.id, type: step.type, prompt: step.prompt, contexts: [...contexts] });
    } else if (step.type === 'parallel') {
      flat.push({ id: step.id, type: step.type, prompt: '', branchCount: step.branches.length, contexts: [...contexts] });
      for (const branch of step.branches) {
        flat.push(...flattenRunbookSteps(branch.steps, [...contexts, { kind: 'branch', name: branch.id }]));
      }
    } else {
      flat.push({ id: step.id, type: step.type, prompt: step.prompt, contexts: [...contexts] });
      for (const route of step.routes) {
        flat.push(...flattenRunbookSteps(route.steps, [...contexts, { kind: 'route', name: route.matches }]));
      }
      if (step.otherwise) {
        flat.push(...flattenRunbookSteps(step.otherwise.steps, [...contexts, { kind: 'otherwise' }]));
      }
    }
  }
  return flat;
}

export function summarizeRunbook(runbook: Runbook): RunbookSummary {
  return {
    name: runbook.name,
    version: runbook.version,
    ...(runbook.description !== undefined ? { description: runbook.description } : {}),
    inputs: Object.keys(runbook.inputs ?? {}),
    steps: flattenRunbookSteps(runbook.steps),
  };
}
