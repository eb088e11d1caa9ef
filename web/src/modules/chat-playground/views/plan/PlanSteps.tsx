import type { PlanRuntimeEventPayload } from '../../model/plan/planSchemas';

/** The steps of a runtime plan event: title, else summary, else id, with their raw status. */
export function PlanSteps({ steps }: { steps: PlanRuntimeEventPayload['steps'] }) {
  if (steps.length === 0) return null;
  return (
    <ol className="chat-plan-steps">
      {steps.map((step, index) => (
        <li key={step.id ?? index} className="chat-plan-steps__item">
          <span>{step.title ?? step.summary ?? step.id}</span>
          {step.status ? <span className="chat-plan-steps__status">{step.status}</span> : null}
        </li>
      ))}
    </ol>
  );
}
